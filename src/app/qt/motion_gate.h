// Pointer motion that no widget of a window needs is kept from Qt's widget delivery.
//
// For each move over a window Qt finds the widget under the pointer, sends leave and
// enter events as it passes from one widget to the next, restarts the tool tip's timer
// and offers the move to every widget up the chain. Most of this window is labels that
// want none of it: their highlight comes from the hover pass, which learns of the motion
// from the application's own event filters, which still see every move that gets this
// far (on X11 the moves it would stop are mostly taken before Qt sees them: see
// native_motion.h). A move goes on to the widgets only where one of them uses it: over a
// widget that tracks the mouse, shows hover, has a tool tip or a cursor of its own, or
// leaving such a widget; and always while a button is held.
//
// Where those widgets are is kept as one region of the window, made again only after a
// widget of the window changed what it wants or where it is, so a move costs a lookup
// in a few rectangles rather than a search through the window's widgets.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRegion>

class QWidget;

namespace app::qt {

class MotionGate : public QObject {
  public:
    // Watches `window`'s moves; install with watch() once the window has its handle.
    explicit MotionGate(QWidget& window) : window_(window) {}
    ~MotionGate() override;
    void watch();

    // Whether the gate would stop a buttonless move to `p` (window pixels) now.
    bool drops(QPoint p);

    // Whether a buttonless move over `w` is of use to it.
    static bool wantsMotion(const QWidget* w);

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    // Hears, as the application's filter, of changes to any widget.
    class ChangeWatch : public QObject {
      public:
        explicit ChangeWatch(MotionGate& gate) : gate_(gate) {}

      protected:
        bool eventFilter(QObject* watched, QEvent* e) override;

      private:
        MotionGate& gate_;
    };

    bool passMove(QEvent* e);
    bool wantedAt(QPoint p);
    // Whether an event to a widget may change where moves are wanted.
    static bool changesWants(QEvent::Type t);
    void gatherWants(const QWidget* w);

    QWidget& window_;
    QPointer<QObject> watched_;
    ChangeWatch changes_{*this};
    bool lastWants_ = false;  // whether the widget Qt last saw the pointer over wants motion
    bool wantsKnown_ = false;
    QRegion wants_;  // window pixels where some widget wants buttonless moves
};

}  // namespace app::qt
