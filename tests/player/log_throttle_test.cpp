/*
 * Feeds admit() hand-made time points instead of sleeping, so the one-second limit per message and
 * the bound on remembered messages are checked exactly.
 */
#include "player/log_throttle.h"

#include <gtest/gtest.h>

namespace {

using player::LogThrottle;
using namespace std::chrono_literals;

TEST(LogThrottle, TheSameMessageOncePerSecondWithTheDroppedCount) {
    LogThrottle throttle;
    const auto t0 = LogThrottle::Clock::time_point{} + 100s;
    EXPECT_EQ(throttle.admit("CRITICAL x", t0), "CRITICAL x");
    // The last step lands at t0 + 500 ms, inside the second, so all 1000 are dropped.
    for (int i = 1; i <= 1000; ++i)
        EXPECT_FALSE(throttle.admit("CRITICAL x", t0 + std::chrono::microseconds(500 * i)));
    // Another message is not held back by the first.
    EXPECT_EQ(throttle.admit("other", t0 + 10ms), "other");
    EXPECT_EQ(throttle.admit("CRITICAL x", t0 + 1s), "CRITICAL x (1000 more like this dropped)");
    EXPECT_FALSE(throttle.admit("CRITICAL x", t0 + 1500ms));
    // Only the drop at 1500 ms counts: the print at 1 s began a new count.
    EXPECT_EQ(throttle.admit("CRITICAL x", t0 + 2500ms), "CRITICAL x (1 more like this dropped)");
    EXPECT_EQ(throttle.admit("CRITICAL x", t0 + 4s), "CRITICAL x");
}

TEST(LogThrottle, ManyDifferentMessagesStayBounded) {
    // Ten messages at one instant against a limit of 4: new ones must still pass.
    LogThrottle throttle(1s, 4);
    const auto t0 = LogThrottle::Clock::time_point{} + 100s;
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(throttle.admit(std::to_string(i), t0));
    // Forgotten, so printed again rather than remembered without end.
    EXPECT_TRUE(throttle.admit("9", t0 + 1ms) || throttle.admit("0", t0 + 1ms));
}

}  // namespace
