// Builds the real services and the windows, runs start-up and the event loop.
#pragma once

namespace app::qt {

int runProgram(int argc, char** argv);

}  // namespace app::qt
