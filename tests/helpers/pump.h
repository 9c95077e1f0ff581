// Running the event loop in tests that drive real adapters: wait on a condition, never a
// guessed time. Where the time itself is what a test is about, it says so by name.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <functional>
#include <thread>

namespace helpers {

// Runs the event loop until `done` holds or `ms` have passed; returns `done()`.
inline bool pumpUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Runs the event loop for all of `ms` and returns whether `still` held throughout: what
// must not happen within that time ("no second end", "the position stands").
inline bool holdsFor(int ms, const std::function<bool()>& still) {
    bool held = still();
    pumpUntil([&] { return !(held = held && still()); }, ms);
    return held;
}

// Runs the event loop for `ms` where a span of time is the scenario itself: play so
// long, pause so long, post an event every so often.
inline void runFor(int ms) {
    pumpUntil([] { return false; }, ms);
}

}  // namespace helpers
