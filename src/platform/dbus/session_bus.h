// The program's own connection to the session bus, made on the blocking pool: with no
// bus, or a bus that does not answer, the program runs on without it.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class BlockingPool;
}

namespace platform::dbus {

class SessionBus : public QObject {
  public:
    // Starts connecting at once, unless `knownProblem` already says why there is no bus.
    explicit SessionBus(BlockingPool& pool, const std::string& knownProblem = {});
    ~SessionBus() override = default;
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // Runs `use` on the UI thread once the connection is up, at once if it already is;
    // never if there is none.
    void whenConnected(std::function<void(QDBusConnection&)> use);
    // The connection, once it is up.
    QDBusConnection* connection() { return connection_ ? &*connection_ : nullptr; }

  private:
    void connected(const QDBusConnection& c);
    void failed(const std::string& reason);

    // The connecting request's answer comes only while this lives.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::optional<QDBusConnection> connection_;
    std::vector<std::function<void(QDBusConnection&)>> waiting_;
};

}  // namespace platform::dbus
