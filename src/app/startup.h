// Start-up and shut-down of the main window.
#pragma once

#include <string>

namespace model {
class ProgramState;
}

namespace app {

extern const std::string kScreenMessage;
extern const std::string kScreenTitle;

// Form1 Load. Returns false when the screen was refused and the program must end.
bool startup(model::ProgramState& a);
// Label27 Click, and a close request from the window system.
void endClick(model::ProgramState& a);

}  // namespace app
