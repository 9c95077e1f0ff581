// The signals that ask a program to end (a session's logout, `kill`, Ctrl+C in a
// terminal, a terminal closed), handed to the UI thread as ordinary events: the handler
// writes one byte to a pipe, and the UI thread reads it when its event loop runs.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform::qt {

class SignalWatch : public QObject {
  public:
    // `asked` runs on the UI thread with the signal's number after each SIGTERM, SIGINT
    // or SIGHUP; one that the program was started with ignored stays ignored. One watch
    // at a time.
    explicit SignalWatch(std::function<void(int signal)> asked);
    // The signals' earlier handling is back.
    ~SignalWatch() override;
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

  private:
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void(int)> asked_;
};

}  // namespace platform::qt
