// Holds the screensaver off: the desktop's screensaver service on the session bus and,
// on X11, the X server's own screensaver.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

namespace platform::dbus {

class SessionBus;

class ScreensaverHold : public QObject {
  public:
    // The X server's screensaver is reset this often while held (its shortest
    // timeout is commonly ten seconds or more).
    static constexpr int kResetMs = 8000;
    // A hold let go is released only after this long, so that passing from one player
    // or file to the next, which opens before its picture is known, keeps it.
    static constexpr int kReleaseDelayMs = 1000;

    explicit ScreensaverHold(SessionBus& bus);
    // Releases the hold.
    ~ScreensaverHold() override;
    ScreensaverHold(const ScreensaverHold&) = delete;
    ScreensaverHold& operator=(const ScreensaverHold&) = delete;

    // Holds it off or lets it go; calls that change nothing cost nothing.
    void set(bool hold);
    bool held() const { return want_; }
    // The program ends: lets go at once and for good, then runs `then` from the event
    // loop once the service has answered, or after a short bound; nothing waits.
    void letGo(std::function<void()> then);

  private:
    void inhibit();
    void uninhibit(unsigned cookie);
    void release();
    void resetX();
    // The program's last UnInhibit; its answer, or its bound, ends the letting go.
    void uninhibitLast(unsigned cookie);
    void finishLettingGo();

    SessionBus& bus_;
    bool want_ = false;
    bool asking_ = false;             // an Inhibit waits for its answer
    std::optional<unsigned> cookie_;  // the service's hold, while it lasts
    QTimer reset_;
    QTimer release_;
    bool ending_ = false;
    std::function<void()> ended_;  // letGo's `then`, until it has run
};

}  // namespace platform::dbus
