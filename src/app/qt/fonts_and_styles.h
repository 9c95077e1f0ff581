// The look of the windows: the fonts with their stand-ins, the black palette and the
// style sheets of the controls that Qt would draw in its own colours.
#pragma once

#include <QFont>
#include <QPalette>
#include <QString>

#include "model/controls.h"

namespace app::qt {

// The fonts of the window: the Japanese face and the title face with their stand-ins.
void installFontSubstitutions();
QFont controlFont(model::Font f);
// The title's font, given the face the system found for it.
QFont titleFontFor(const QString& face);

// `p` white on black, with a dark grey selection.
QPalette windowPalette(QPalette p);
// The lists and the drive list, white on black.
extern const QString kListStyle;
extern const QString kComboStyle;
// A visible box on black, also while unchecked.
extern const QString kCheckBoxStyle;
extern const QString kTextBoxStyle;

}  // namespace app::qt
