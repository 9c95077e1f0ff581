/*
 * Keeps the screensaver off by two routes: a cookie from the desktop's screensaver service and, on
 * the xcb platform, a repeated reset of the X server's own. set() records the wish; taking hold
 * acts at once, while letting go only starts release_, whose timeout does the releasing. Inhibit
 * is asynchronous, so want_, asking_ and cookie_ together tell whether a request is needed, under
 * way or answered.
 */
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

// The answer to UnInhibit at the program's end is waited for this long at most.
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
    // A set(true) made before the bus was up had no connection to ask on; this sends the request
    // then, if the hold is still wanted.
    bus_.whenConnected([this](QDBusConnection&) {
        if (want_ && !asking_ && !cookie_) inhibit();
    });
}

ScreensaverHold::~ScreensaverHold() {
    want_ = false;
    release_.stop();
    QDBusConnection* c = bus_.connection();
    if (!cookie_ || !c) return;
    // The program ends: a message merely queued would be lost with the connection.
    QDBusMessage call = screensaverCall("UnInhibit");
    call << *cookie_;
    c->call(call, QDBus::Block, kLastCallMs);
}

void ScreensaverHold::set(bool hold) {
    if (hold == want_) return;
    want_ = hold;
    if (!hold) {
        release_.start();
        return;
    }
    release_.stop();
    // A running reset_ means the last hold was let go less than kReleaseDelayMs ago and the resets
    // never stopped.
    if (!reset_.isActive()) {
        resetX();
        if (QGuiApplication::platformName() == QLatin1String("xcb")) reset_.start();
    }
    // A cookie kept through the delay is used again: set(false), then set(true) 400 ms later,
    // sends nothing.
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
    // The watcher is a child of this object and is destroyed with it, so the callback cannot run
    // on a dead hold.
    auto* watcher = new QDBusPendingCallWatcher(c->asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        asking_ = false;
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) return;  // no screensaver service: the X reset alone
        // While release_ still runs, the cookie is kept although want_ is false: either release()
        // gives it back or a new set(true) takes it over.
        if (want_ || release_.isActive())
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
