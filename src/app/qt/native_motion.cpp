#include "app/qt/native_motion.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstddef>
#include <cstdlib>

#include "app/qt/motion_gate.h"

namespace app::qt {

namespace {

// An XInput 2 device event as xcb hands it over (xcb puts full_sequence after the first
// 32 bytes), then the button mask and the valuator mask, 4-byte units each.
struct XiDeviceEvent {
    std::uint8_t responseType;
    std::uint8_t extension;
    std::uint16_t sequence;
    std::uint32_t length;
    std::uint16_t eventType;
    std::uint16_t deviceId;
    std::uint32_t time;
    std::uint32_t detail;
    std::uint32_t root;
    std::uint32_t event;
    std::uint32_t child;
    std::uint32_t fullSequence;
    std::int32_t rootX;  // 16.16 fixed point
    std::int32_t rootY;
    std::int32_t eventX;
    std::int32_t eventY;
    std::uint16_t buttonsLen;
    std::uint16_t valuatorsLen;
    std::uint16_t sourceId;
    std::uint8_t pad[2];
    std::uint32_t flags;
    std::uint32_t mods[4];
    std::uint8_t group[4];
};
static_assert(offsetof(XiDeviceEvent, rootX) == 36 && sizeof(XiDeviceEvent) == 84);

constexpr std::uint16_t kXiMotion = 6;
constexpr std::uint32_t kXiPointerEmulated = 1u << 16;
constexpr std::uint32_t kXyValuators = 0x3;  // valuators 0 and 1: the pointer's x and y
constexpr std::uint16_t kCoreButtonMasks = 0x1f00;

int fromFixed(std::int32_t v) { return (v + 0x8000) >> 16; }

// The masks after the event: true when no button is held and no axis but x and y moved.
bool plainMove(const XiDeviceEvent& e) {
    const auto* masks = reinterpret_cast<const std::uint32_t*>(&e + 1);
    for (int i = 0; i < e.buttonsLen; ++i)
        if (masks[i] != 0) return false;
    masks += e.buttonsLen;
    for (int i = 0; i < e.valuatorsLen; ++i)
        if ((masks[i] & (i == 0 ? ~kXyValuators : ~0u)) != 0) return false;
    return true;
}

}  // namespace

NativeMotion::NativeMotion(QWidget& window, MotionGate& gate,
                           std::function<void(QPoint global)> moved)
    : window_(window), gate_(gate), moved_(std::move(moved)) {
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    auto* c = x11->connection();
    connection_ = c;
    // Asked without waiting; until the answer is in, every event goes on to Qt.
    static const char kName[] = "XInputExtension";
    xiQuery_ = xcb_query_extension(c, sizeof kName - 1, kName).sequence;
    xcb_flush(c);
    qApp->installNativeEventFilter(this);
    installed_ = true;
}

NativeMotion::~NativeMotion() {
    if (installed_ && qApp) qApp->removeNativeEventFilter(this);
    if (xiQuery_ != 0 && connection_)
        xcb_discard_reply(static_cast<xcb_connection_t*>(connection_), xiQuery_);
}

std::uint8_t NativeMotion::xiOpcode() {
    if (xiQuery_ == 0) return xiOpcode_;
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (!xcb_poll_for_reply(static_cast<xcb_connection_t*>(connection_), xiQuery_, &reply, &error))
        return 0;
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

bool NativeMotion::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // Qt names every event of a connection with the same array: its text is read once.
    if (eventType.constData() != xcbType_) {
        if (eventType != "xcb_generic_event_t") return false;
        xcbType_ = eventType.constData();
    }
    const auto* ev = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t type = ev->response_type & 0x7f;
    QPoint local;
    QPoint global;
    if (type == XCB_GE_GENERIC) {
        const auto* e = static_cast<const XiDeviceEvent*>(message);
        if (e->eventType != kXiMotion || e->extension != xiOpcode() || e->extension == 0 ||
            e->event != window_.winId() || (e->flags & kXiPointerEmulated) || !plainMove(*e))
            return false;
        local = {fromFixed(e->eventX), fromFixed(e->eventY)};
        global = {fromFixed(e->rootX), fromFixed(e->rootY)};
    } else if (type == XCB_MOTION_NOTIFY) {
        const auto* e = static_cast<const xcb_motion_notify_event_t*>(message);
        if (e->event != window_.winId() || (e->state & kCoreButtonMasks) != 0) return false;
        local = {e->event_x, e->event_y};
        global = {e->root_x, e->root_y};
    } else {
        return false;
    }
    if (!mayTake(local)) return false;
    moved_(global);
    return true;
}

}  // namespace app::qt
