// Start-up and shut-down of the main window.
#pragma once

#include <chrono>
#include <string>

namespace model {
class ProgramState;
}

namespace app {

extern const std::string kScreenMessage;
extern const std::string kScreenTitle;

// How long start-up waits for the data folder before it takes the switches for off.
inline constexpr std::chrono::milliseconds kDataFolderBound{1000};

// Form1 Load. Returns false when the screen was refused and the program must end.
bool startup(model::ProgramState& a, std::chrono::milliseconds dataFolderBound = kDataFolderBound);
// Label27 Click, and a close request from the window system.
void endClick(model::ProgramState& a);

}  // namespace app
