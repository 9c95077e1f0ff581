#pragma once

namespace app {
class App;
}

namespace playback {

void skipClick(app::App& a);  // Label48
void backClick(app::App& a);  // Label49

}  // namespace playback
