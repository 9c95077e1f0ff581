// Buttonless moves over the main window that no widget uses, taken from the X events.
//
// The motion gate already keeps such moves from Qt's widget delivery, but by then Qt has
// queued the move, woken the event loop for it a second time and made a mouse event of
// it. On X11 this filter reads the move where it arrives and hands its position straight
// to the pointer's reader (and so to the hover pass), and Qt never sees it. Anything that
// may matter to Qt goes on: moves the gate would pass, moves with a button held, moves
// that carry a wheel's or a tablet's axes, moves while a popup, a grab or a modal window
// is up, every event of any other window, and every move while Qt still holds a pointer
// event read before it (see QtBacklog). On other platforms it does nothing.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPoint>
#include <cstdint>
#include <functional>

#include "app/qt/x_motion.h"

class QWidget;
struct xcb_connection_t;

namespace app::qt {

class MotionGate;

class NativeMotion : public QObject, public QAbstractNativeEventFilter {
  public:
    // `moved` hears each taken move's global position.
    NativeMotion(QWidget& window, MotionGate& gate, std::function<void(QPoint global)> moved);
    ~NativeMotion() override;
    NativeMotion(const NativeMotion&) = delete;
    NativeMotion& operator=(const NativeMotion&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  protected:
    // Hears, as the application's filter, of the mouse events Qt delivers.
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    // Whether the window's own state lets a buttonless move at `local` stop here.
    bool mayTake(QPoint local);
    // The XInput extension's opcode once the server's answer is in (0 until then).
    std::uint8_t xiOpcode();

    QWidget& window_;
    MotionGate& gate_;
    std::function<void(QPoint)> moved_;
    xcb_connection_t* connection_ = nullptr;  // null where there is no X11
    unsigned xiQuery_ = 0;  // the extension query's sequence number, 0 once answered
    std::uint8_t xiOpcode_ = 0;
    const char* xcbType_ = nullptr;  // the event type's text, once seen
    QtBacklog backlog_;
    bool installed_ = false;
};

}  // namespace app::qt
