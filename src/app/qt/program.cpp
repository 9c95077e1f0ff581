#include "app/qt/program.h"

namespace app::qt {

// Replaced by the real program once the window layer lands.
int runProgram(int, char**) { return 0; }

}  // namespace app::qt
