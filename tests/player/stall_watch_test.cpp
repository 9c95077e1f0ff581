#include "player/stall_watch.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using player::StallWatch;
using Phase = StallWatch::Phase;

constexpr std::int64_t kPlaying = 3000;
constexpr std::int64_t kOpening = 20000;

// Looks every 500 ms from `from` up to `to` at a position that stands still; the time of
// the look that found the file stalled, or -1.
std::int64_t firstStall(StallWatch& watch, std::int64_t from, std::int64_t to,
                        double position = 0) {
    for (std::int64_t t = from; t <= to; t += 500)
        if (watch.stalled(position, t)) return t;
    return -1;
}

TEST(StallWatch, AFileThatPlayedStallsOnceItsPositionStandsStill) {
    StallWatch watch(kPlaying, kOpening);
    watch.restart(Phase::Playing, 1000);
    double position = 0;
    for (std::int64_t t = 1000; t <= 9000; t += 500, position += 0.5)
        ASSERT_FALSE(watch.stalled(position, t)) << t;
    // Reads do not keep a file that no longer moves alive: it may be spinning on them.
    watch.read(10000);
    watch.read(11000);
    EXPECT_EQ(firstStall(watch, 9500, 30000, position - 0.5), 9000 + kPlaying);
}

TEST(StallWatch, OpeningWaitsForTheLongerBoundFromTheLastRead) {
    struct Row {
        const char* what;
        std::int64_t lastRead;  // -1 for none
        bool held;              // a state change holds the engine all along
        std::int64_t stallAt;   // -1: not within the minute
    };
    const Row rows[] = {
        {"nothing read at all", -1, false, 1000 + kOpening},
        {"the first bytes after 4 s", 5000, false, 5000 + kOpening},
        {"a read from before the file was set", 200, false, 1000 + kOpening},
        // A file system that stopped answering holds the engine's open for good.
        {"nothing read, the engine held from the open", -1, true, 1000 + kOpening},
        {"a read from before, the engine held", 200, true, 1000 + kOpening},
        // Once the file gives, a held engine is the sound server's delay, not the file's.
        {"the first bytes after 4 s, the engine held", 5000, true, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        StallWatch watch(kPlaying, kOpening);
        watch.restart(Phase::Opening, 1000);
        std::int64_t stalledAt = -1;
        for (std::int64_t t = 1000; t <= 61000 && stalledAt < 0; t += 500) {
            if (row.lastRead >= 0 && t == ((row.lastRead + 499) / 500) * 500)
                watch.read(row.lastRead);
            if (row.held) watch.excuse(t);
            if (watch.stalled(0, t)) stalledAt = t;
        }
        EXPECT_EQ(stalledAt, row.stallAt);
        EXPECT_EQ(watch.nothingRead(), row.lastRead < 1000);
    }
}

TEST(StallWatch, SlowReadsKeepAFileOpeningForAsLongAsTheyCome) {
    StallWatch watch(kPlaying, kOpening);
    watch.restart(Phase::Opening, 0);
    // A block every 10 s for two minutes: never stalled.
    for (std::int64_t t = 0; t <= 120000; t += 500) {
        if (t % 10000 == 0) watch.read(t);
        ASSERT_FALSE(watch.stalled(0, t)) << t;
    }
    EXPECT_EQ(firstStall(watch, 120500, 200000), 120000 + kOpening);
}

TEST(StallWatch, ARestartForgetsWhatWasSeenAndOffNeverStalls) {
    StallWatch watch(kPlaying, kOpening);
    watch.restart(Phase::Opening, 0);
    EXPECT_EQ(firstStall(watch, 0, 2000), -1);
    // Prerolled and playing from 2 s: the playing bound counts from then.
    watch.restart(Phase::Playing, 2000);
    EXPECT_EQ(firstStall(watch, 2000, 10000), 2000 + kPlaying);
    watch.restart(Phase::Off, 10000);
    EXPECT_EQ(firstStall(watch, 10000, 100000), -1);
}

TEST(StallWatch, AnExcusedWaitDoesNotCount) {
    StallWatch watch(kPlaying, kOpening);
    watch.restart(Phase::Playing, 0);
    EXPECT_FALSE(watch.stalled(1.0, 0));
    // A state change held the engine from 500 ms to 5 s.
    for (std::int64_t t = 500; t <= 5000; t += 500) watch.excuse(t);
    EXPECT_EQ(firstStall(watch, 5500, 20000, 1.0), 5000 + kPlaying);
}

}  // namespace
