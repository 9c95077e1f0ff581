#pragma once

#include <string>

namespace app {
class ProgramState;
}

namespace ui {

// The message shown when the level text does not read back as 0..65535, and its title.
extern const std::string kLevelMessage;
extern const std::string kLevelTitle;

void muteClick(app::ProgramState& a);      // Label41
void levelClick(app::ProgramState& a);     // Label51 Click
void levelDblClick(app::ProgramState& a);  // Label51 DblClick
void sliderChange(app::ProgramState& a);   // HScroll1 Change

}  // namespace ui
