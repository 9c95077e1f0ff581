// The labels of the board as assistive tools meet them: each button label a push button
// named by its text, with a press that clicks it, and each other label a static text.
#pragma once

#include "model/controls.h"

namespace app::qt {

class LabelBoard;

// Lets Qt's accessibility find the board's labels; once per program, at no cost while no
// assistive tool listens.
void installLabelAccess();
// Tells a listening tool that a label's name, or whether it is shown, changed.
void labelRenamed(LabelBoard& board, model::Control c);
void labelShownOrHidden(LabelBoard& board, model::Control c);

}  // namespace app::qt
