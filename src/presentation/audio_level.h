#pragma once

#include <string>

namespace model {
class ProgramState;
}

namespace presentation {

// The message shown when the level text does not read back as 0..65535, and its title.
extern const std::string kLevelMessage;
extern const std::string kLevelTitle;

void muteClick(model::ProgramState& a);      // Label41
void levelClick(model::ProgramState& a);     // Label51 Click
void levelDblClick(model::ProgramState& a);  // Label51 DblClick
void sliderChange(model::ProgramState& a);   // HScroll1 Change

}  // namespace presentation
