#include "platform/dbus/session_bus.h"

#include <QDBusError>
#include <cstdio>
#include <mutex>
#include <thread>

namespace platform::dbus {

namespace {
constexpr const char* kConnectionName = "channel-player";
}

// Shared with the connecting thread, which may outlive the program's bus object when
// the bus never answers: it tells the object only while there is one.
struct SessionBus::Link {
    std::mutex mutex;
    SessionBus* owner = nullptr;
};

SessionBus::SessionBus(const std::string& knownProblem) : link_(std::make_shared<Link>()) {
    if (!knownProblem.empty()) {
        failed(knownProblem);
        return;
    }
    link_->owner = this;
    std::thread([link = link_] {
        // Blocks until the bus has answered the program's hello, or given up.
        QDBusConnection c =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName);
        const bool up = c.isConnected();
        const std::string reason = up ? std::string() : c.lastError().message().toStdString();
        std::lock_guard lock(link->mutex);
        if (!link->owner) return;
        SessionBus* owner = link->owner;
        QMetaObject::invokeMethod(
            owner,
            [owner, c, up, reason] {
                if (up)
                    owner->connected(c);
                else
                    owner->failed(reason);
            },
            Qt::QueuedConnection);
    }).detach();
}

SessionBus::~SessionBus() {
    std::lock_guard lock(link_->mutex);
    link_->owner = nullptr;
}

void SessionBus::whenConnected(std::function<void(QDBusConnection&)> use) {
    if (connection_)
        use(*connection_);
    else
        waiting_.push_back(std::move(use));
}

void SessionBus::connected(const QDBusConnection& c) {
    connection_ = c;
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& use : waiting) use(*connection_);
}

void SessionBus::failed(const std::string& reason) {
    waiting_.clear();
    std::fprintf(stderr,
                 "channel-player: no session bus (%s): no media keys or desktop media "
                 "controls, the screensaver is not held off\n",
                 reason.empty() ? "not found" : reason.c_str());
}

}  // namespace platform::dbus
