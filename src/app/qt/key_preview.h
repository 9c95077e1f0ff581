// Key preview: a window sees every key before the focused control.
#pragma once

class QEvent;
class QObject;
class QWidget;

namespace app::qt {

// The key code (Enter 13, Esc 27, others 0) of a key press that `window` should see
// first, or -1 when the event is not one. Each key counts once: at the widget it is
// first delivered to.
int previewedKey(QObject* watched, QEvent* e, const QWidget* window);

}  // namespace app::qt
