#pragma once

namespace app {
class ProgramState;
}

namespace playback {

void skipClick(app::ProgramState& a);  // Label48
void backClick(app::ProgramState& a);  // Label49

}  // namespace playback
