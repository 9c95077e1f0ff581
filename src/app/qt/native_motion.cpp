/*
 * Each X event enters through nativeEventFilter, which either takes it and hands its position to
 * moved_, or records its stamp in backlog_ and leaves it to Qt. The application's event filter
 * watches the other end: when Qt delivers a recorded event, the backlog clears and moves may be
 * taken again. Until the extension query is answered, XInput events get no stamp and pass by
 * unrecorded.
 */
#include "app/qt/native_motion.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <optional>

#include "app/qt/motion_gate.h"

namespace app::qt {

NativeMotion::NativeMotion(QWidget& window, MotionGate& gate,
                           std::function<void(QPoint global)> moved)
    : window_(window), gate_(gate), moved_(std::move(moved)) {
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    // Without X11 no filter is installed and installed_ stays false, so the destructor has nothing
    // to undo.
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* c = x11->connection();
    connection_ = c;
    // Asked without waiting; until the answer is in, every event goes on to Qt.
    static const char kName[] = "XInputExtension";
    xiQuery_ = xcb_query_extension(c, sizeof kName - 1, kName).sequence;
    // xcb only buffers a request; unflushed, the query could stay unsent while xiOpcode() polls
    // for its answer.
    xcb_flush(c);
    qApp->installNativeEventFilter(this);
    qApp->installEventFilter(this);
    installed_ = true;
}

NativeMotion::~NativeMotion() {
    if (installed_ && qApp) {
        qApp->removeNativeEventFilter(this);
        qApp->removeEventFilter(this);
    }
    // An answer nobody collects would otherwise stay stored in the connection.
    if (xiQuery_ != 0 && connection_) xcb_discard_reply(connection_, xiQuery_);
}

std::uint8_t NativeMotion::xiOpcode() {
    if (xiQuery_ == 0) return xiOpcode_;
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    // Zero means neither a reply nor an error has come yet: xiQuery_ keeps its number and the next
    // event polls again. Once answered, the number is cleared, since a sequence may be collected
    // only once.
    if (!xcb_poll_for_reply(connection_, xiQuery_, &reply, &error)) return 0;
    xiQuery_ = 0;
    if (reply) {
        const auto* r = static_cast<const xcb_query_extension_reply_t*>(reply);
        if (r->present) xiOpcode_ = r->major_opcode;
    }
    std::free(reply);
    std::free(error);
    return xiOpcode_;
}

bool NativeMotion::mayTake(QPoint local) {
    // The gate first: most moves it would pass, and those go on to Qt anyway.
    if (!gate_.drops(local)) return false;
    if (QApplication::activePopupWidget() || QWidget::mouseGrabber() ||
        QGuiApplication::modalWindow() || QGuiApplication::mouseButtons() != Qt::NoButton)
        return false;
    const QWindow* handle = window_.windowHandle();
    // The event's pixels are Qt's only at a scale of 1.
    return handle && handle->devicePixelRatio() == 1.0;
}

bool NativeMotion::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // Qt hands a mouse event to the QWindow before the widgets, so only that first
            // delivery counts. Events the program sends itself carry no news of the X queue.
            if (backlog_.behind() && e->spontaneous() && watched->isWindowType())
                backlog_.delivered(
                    static_cast<std::uint32_t>(static_cast<QInputEvent*>(e)->timestamp()));
            break;
        default:
            break;
    }
    return false;
}

bool NativeMotion::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // Qt names every event of a connection with the same array: its text is read once.
    if (eventType.constData() != xcbType_) {
        if (eventType != "xcb_generic_event_t") return false;
        xcbType_ = eventType.constData();
    }
    const std::uint8_t opcode = xiOpcode();
    const std::optional<PointerStamp> stamp = pointerStampOf(message, opcode);
    if (!stamp) return false;
    // While Qt is behind, a move is not even examined.
    if (!backlog_.behind()) {
        const std::optional<PlainMove> move =
            plainMoveOver(message, opcode, static_cast<std::uint32_t>(window_.winId()));
        if (move && mayTake(move->local)) {
            moved_(move->global);
            return true;
        }
    }
    // A taken move never gets here, as Qt will not deliver it. A plain move that is passed on
    // does, and so holds back the taking of later moves until eventFilter sees it delivered.
    backlog_.handedOver(*stamp);
    return false;
}

}  // namespace app::qt
