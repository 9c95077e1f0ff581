#include "platform/qt/signal_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace platform::qt {
namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};

// The pipe's ends; the handler uses only the write end, and only write().
int pipeRead = -1;
volatile std::sig_atomic_t pipeWrite = -1;
std::array<struct sigaction, kSignals.size()> before{};

extern "C" void onSignal(int signal) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a request to end: one lost byte changes nothing.
    [[maybe_unused]] const ssize_t n = ::write(pipeWrite, &byte, 1);
    errno = saved;
}

}  // namespace

SignalWatch::SignalWatch(std::function<void(int signal)> asked) : asked_(std::move(asked)) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "channel-player: signals end the program at once: %s\n",
                     std::strerror(errno));
        return;
    }
    pipeRead = ends[0];
    pipeWrite = ends[1];
    notifier_ = std::make_unique<QSocketNotifier>(pipeRead, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        unsigned char got[16];
        ssize_t n;
        while ((n = ::read(pipeRead, got, sizeof got)) > 0) {
            for (ssize_t i = 0; i < n; ++i) {
                if (asked_) asked_(got[i]);
            }
        }
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i], nullptr, &before[i]);
        // Ignored by whoever started the program (nohup): it stays so.
        if (before[i].sa_handler == SIG_IGN) continue;
        ::sigaction(kSignals[i], &action, nullptr);
    }
}

SignalWatch::~SignalWatch() {
    if (!notifier_) return;
    for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &before[i], nullptr);
    notifier_.reset();
    const int writeEnd = pipeWrite;
    pipeWrite = -1;
    ::close(writeEnd);
    ::close(pipeRead);
    pipeRead = -1;
}

}  // namespace platform::qt
