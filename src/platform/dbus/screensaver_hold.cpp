#include "platform/dbus/screensaver_hold.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>

#include "platform/dbus/session_bus.h"

namespace platform::dbus {
namespace {

// The answer to UnInhibit at the program's end is awaited this long at most: a message
// merely queued would be lost with the connection.
constexpr int kLastCallMs = 250;

QDBusMessage screensaverCall(const char* method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QLatin1String(method));
}

}  // namespace

ScreensaverHold::ScreensaverHold(SessionBus& bus) : bus_(bus) {
    reset_.setInterval(kResetMs);
    connect(&reset_, &QTimer::timeout, this, [this] { resetX(); });
    release_.setSingleShot(true);
    release_.setInterval(kReleaseDelayMs);
    connect(&release_, &QTimer::timeout, this, [this] { release(); });
    bus_.whenConnected([this](QDBusConnection&) {
        if (want_ && !ending_ && !asking_ && !cookie_) inhibit();
    });
}

ScreensaverHold::~ScreensaverHold() {
    want_ = false;
    release_.stop();
    // Not let go through letGo(): sent, without waiting for it to go out.
    if (cookie_) uninhibit(*cookie_);
}

void ScreensaverHold::letGo(std::function<void()> then) {
    if (ending_) return;
    ending_ = true;
    want_ = false;
    ended_ = std::move(then);
    release_.stop();
    reset_.stop();
    if (cookie_ && bus_.connection()) {
        uninhibitLast(*cookie_);
        cookie_.reset();
    } else if (!asking_) {
        QMetaObject::invokeMethod(
            this, [this] { finishLettingGo(); }, Qt::QueuedConnection);
        return;
    }
    // An Inhibit still on its way is let go when its answer comes; either way, not long.
    QTimer::singleShot(kLastCallMs, this, [this] { finishLettingGo(); });
}

void ScreensaverHold::uninhibitLast(unsigned cookie) {
    QDBusConnection* c = bus_.connection();
    if (!c) return finishLettingGo();
    QDBusMessage call = screensaverCall("UnInhibit");
    call << cookie;
    auto* watcher = new QDBusPendingCallWatcher(c->asyncCall(call, kLastCallMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        finishLettingGo();
    });
}

void ScreensaverHold::finishLettingGo() {
    if (!ended_) return;
    auto then = std::move(ended_);
    ended_ = nullptr;
    then();
}

void ScreensaverHold::set(bool hold) {
    if (ending_ || hold == want_) return;
    want_ = hold;
    if (!hold) {
        release_.start();
        return;
    }
    release_.stop();
    if (!reset_.isActive()) {
        resetX();
        if (QGuiApplication::platformName() == QLatin1String("xcb")) reset_.start();
    }
    if (!asking_ && !cookie_ && bus_.connection()) inhibit();
}

// An Inhibit still unanswered has no cookie to give back here; its own callback undoes it, since
// want_ is false and release_ has run out by then.
void ScreensaverHold::release() {
    reset_.stop();
    if (cookie_) uninhibit(*cookie_);
    cookie_.reset();
}

void ScreensaverHold::inhibit() {
    QDBusConnection* c = bus_.connection();
    if (!c) return;
    QDBusMessage call = screensaverCall("Inhibit");
    call << QCoreApplication::applicationName() << QStringLiteral("Playing a video");
    asking_ = true;
    auto* watcher = new QDBusPendingCallWatcher(c->asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        asking_ = false;
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            if (ending_) finishLettingGo();
            return;  // no screensaver service: the X reset alone
        }
        if (ending_)
            uninhibitLast(reply.value());  // the program ends: the hold just had goes at once
        else if (want_ || release_.isActive())
            cookie_ = reply.value();
        else
            uninhibit(reply.value());  // let go while the answer was on its way
    });
}

void ScreensaverHold::uninhibit(unsigned cookie) {
    QDBusConnection* c = bus_.connection();
    if (!c) return;
    QDBusMessage call = screensaverCall("UnInhibit");
    call << cookie;
    c->asyncCall(call, 5000);
}

void ScreensaverHold::resetX() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_force_screen_saver(x11->connection(), XCB_SCREEN_SAVER_RESET);
    // xcb only queues the request; without the flush the reset could wait past the screensaver's
    // timeout.
    xcb_flush(x11->connection());
}

}  // namespace platform::dbus
