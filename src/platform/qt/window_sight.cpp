#include "platform/qt/window_sight.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <memory>

namespace platform::qt {

namespace {

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};

}  // namespace

WindowSight::WindowSight(QWidget& window, std::function<void()> changed)
    : window_(window), changed_(std::move(changed)) {
    window_.installEventFilter(this);
    if (window_.isVisible()) attach();
    last_ = seen();
}

WindowSight::~WindowSight() {
    if (filtering_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowSight::seen() const {
    if (window_.isMinimized() || covered_) return false;
    if (!shown_) return true;
    return window_.isVisible() && handle_ && handle_->isExposed();
}

// Once the window has its handle: its exposure, and on X11 the server's word on what of it
// other windows cover.
void WindowSight::attach() {
    shown_ = true;
    QWindow* handle = window_.windowHandle();
    if (handle != handle_) {
        if (handle_) handle_->removeEventFilter(this);
        handle_ = handle;
        if (handle_) handle_->installEventFilter(this);
    }
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    const auto id = static_cast<xcb_window_t>(window_.winId());
    if (id == xid_) return;
    xid_ = id;
    covered_ = false;
    xcb_connection_t* c = x11->connection();
    // Added to what Qt asked for: setting the mask replaces it.
    const std::unique_ptr<xcb_get_window_attributes_reply_t, FreeReply> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
    if (!attributes) return;
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    if (!filtering_) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        filtering_ = true;
    }
}

bool WindowSight::eventFilter(QObject*, QEvent* e) {
    switch (e->type()) {
        case QEvent::Show:
            attach();
            update();
            break;
        case QEvent::Hide:
        case QEvent::WindowStateChange:
        case QEvent::Expose:
            update();
            break;
        default:
            break;
    }
    return false;
}

bool WindowSight::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (xid_ == 0 || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_VISIBILITY_NOTIFY) return false;
    const auto* visibility = static_cast<const xcb_visibility_notify_event_t*>(message);
    if (visibility->window != xid_) return false;
    covered_ = visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
    update();
    return false;
}

void WindowSight::update() {
    const bool now = seen();
    if (now == last_) return;
    last_ = now;
    if (changed_) changed_();
}

}  // namespace platform::qt
