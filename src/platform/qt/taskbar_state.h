#pragma once

class QWidget;

namespace platform::qt {

// Asks the X11 window manager to leave the top-level `window` out of task bars and pagers.
// Call it before the window is shown: the toolkit keeps these atoms when it writes the
// window's state at mapping. Does nothing on other platforms, which have no such request.
void keepOffTaskbar(QWidget& window);

}  // namespace platform::qt
