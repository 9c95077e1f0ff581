#include "platform/qt/window_sight.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace platform::qt {

namespace {

struct FreeEvent {
    void operator()(xcb_generic_event_t* e) const { std::free(e); }
};

}  // namespace

void WindowSight::Disconnect::operator()(xcb_connection_t* c) const { xcb_disconnect(c); }

WindowSight::WindowSight(QWidget& window, std::function<void()> changed)
    : window_(window), changed_(std::move(changed)) {
    window_.installEventFilter(this);
    if (window_.isVisible()) attach();
    last_ = seen();
}

WindowSight::~WindowSight() = default;

// Covered by another window of ours (the enlarged window), the pictures may be handed back
// at any moment, and the player under it has let go of its file anyway: it counts as seen.
bool WindowSight::coveredByOthers() const {
    if (!covered_) return false;
    const QWidgetList tops = QApplication::topLevelWidgets();
    return std::none_of(tops.begin(), tops.end(), [this](const QWidget* w) {
        return w != &window_ && w->isVisible() && !w->isMinimized();
    });
}

bool WindowSight::seen() const {
    if (window_.isMinimized() || coveredByOthers()) return false;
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
    const auto id = static_cast<xcb_window_t>(window_.winId());
    if (id == xid_) return;
    xid_ = id;
    covered_ = false;
    if (!x_) {
        // The display the toolkit opened: it sets DISPLAY for the connection it makes.
        x_.reset(xcb_connect(nullptr, nullptr));
        if (xcb_connection_has_error(x_.get()) != 0) {
            x_.reset();
            return;
        }
        xReadable_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(x_.get()),
                                                       QSocketNotifier::Read);
        QObject::connect(xReadable_.get(), &QSocketNotifier::activated, this,
                         [this] { readServer(); });
    }
    // Each client has an event mask of its own on a window: this one asks for visibility
    // alone and leaves the toolkit's as it is.
    const std::uint32_t mask = XCB_EVENT_MASK_VISIBILITY_CHANGE;
    xcb_change_window_attributes(x_.get(), id, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x_.get());
}

void WindowSight::readServer() {
    if (!x_) return;
    while (std::unique_ptr<xcb_generic_event_t, FreeEvent> event{xcb_poll_for_event(x_.get())}) {
        if ((event->response_type & 0x7f) != XCB_VISIBILITY_NOTIFY) continue;
        const auto* visibility =
            reinterpret_cast<const xcb_visibility_notify_event_t*>(event.get());
        if (visibility->window != xid_) continue;
        covered_ = visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
    }
    if (xcb_connection_has_error(x_.get()) != 0) {
        // The server went away: the toolkit ends the program; nothing more to read.
        xReadable_.reset();
        x_.reset();
        covered_ = false;
    }
    update();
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

void WindowSight::update() {
    const bool now = seen();
    if (now == last_) return;
    last_ = now;
    if (changed_) changed_();
}

}  // namespace platform::qt
