// The window toolkit's behaviour when the program sets a control, raising the
// handlers of the layers below.
#pragma once

#include "model/app.h"

namespace app {

// The one toolkit of the program (stateless); every App is made with it.
Toolkit& toolkit();

}  // namespace app
