#include "platform/dbus/session_bus.h"

#include <QDBusError>
#include <cstdio>
#include <optional>

#include "platform/blocking_pool.h"

namespace platform::dbus {

namespace {

constexpr const char* kConnectionName = "channel-player";

// What the connecting worker found.
struct Attempt {
    std::optional<QDBusConnection> connection;
    std::string reason;
};

}  // namespace

SessionBus::SessionBus(BlockingPool& pool, const std::string& knownProblem) {
    if (!knownProblem.empty()) {
        failed(knownProblem);
        return;
    }
    ask<Attempt>(
        pool, "the session bus", "",
        [] {
            // Blocks until the bus has answered the program's hello, or given up.
            QDBusConnection c =
                QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName);
            if (c.isConnected()) return Attempt{c, {}};
            return Attempt{std::nullopt, c.lastError().message().toStdString()};
        },
        [this, alive = std::weak_ptr<bool>(alive_)](std::optional<Attempt> a) {
            if (alive.expired()) return;
            if (!a)
                failed(notAnswering("the session bus"));
            else if (a->connection)
                connected(*a->connection);
            else
                failed(a->reason);
        });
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
