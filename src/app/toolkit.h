// The window toolkit's behaviour when the program sets a control, raising the
// handlers of the layers below.
#pragma once

#include "model/program_state.h"

namespace app {

// The one toolkit of the program (stateless); every ProgramState is made with it.
model::Toolkit& toolkit();

}  // namespace app
