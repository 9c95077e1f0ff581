// Pointer motion that no widget of a window needs is kept from Qt's widget delivery.
//
// For each move over a window Qt finds the widget under the pointer, sends leave and
// enter events as it passes from one widget to the next, restarts the tool tip's timer
// and offers the move to every widget up the chain. Most of this window is labels that
// want none of it: their highlight comes from the hover pass, which learns of the motion
// from the application's own event filters, which still see every move. A move goes on
// to the widgets only where one of them uses it: a widget that tracks the mouse, shows
// hover, has a tool tip or a cursor of its own, or a widget the pointer is leaving that
// does; and always while a button is held.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace app::qt {

class MotionGate : public QObject {
  public:
    // Watches `window`'s moves; install with watch() once the window has its handle.
    explicit MotionGate(QWidget& window) : window_(window) {}
    void watch();

    // Whether a buttonless move over `w` is of use to it.
    static bool wantsMotion(const QWidget* w);

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    QWidget& window_;
    QPointer<QObject> watched_;
    // The widget Qt last saw the pointer over, and whether it wants motion.
    QPointer<QWidget> last_;
    bool lastWants_ = false;
};

}  // namespace app::qt
