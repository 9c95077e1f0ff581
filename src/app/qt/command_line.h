// The command line: the player itself takes no arguments; --help and --version only print.
#pragma once

#include <optional>

namespace app::qt {

// Answers the command line. The exit status when the program is to end here (after the
// help, the version or a refusal), nothing when it is to run.
std::optional<int> answerCommandLine(int argc, char** argv);

}  // namespace app::qt
