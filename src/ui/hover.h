#pragma once

namespace app {
class App;
}

namespace ui {

// One hover pass: Timer1 Timer and Command1 Click.
void hoverPass(app::App& a);

}  // namespace ui
