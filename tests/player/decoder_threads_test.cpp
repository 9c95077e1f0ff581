/*
 * Checks decoderThreadsFor against a table of picture sizes, frame rates and core counts.
 */
#include "player/decoder_threads.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* what;
    // The rate is the fraction fpsNum/fpsDen: 30000/1001 is about 29.97.
    int width, height, fpsNum, fpsDen;
    unsigned cores;
    int threads;
};

TEST(DecoderThreads, FollowThePixelsASecondWithinTheCores) {
    // 1080p30, 62,208,000 pixels a second, gets one thread; 8K60 is 32 times that, yet with 64
    // cores 16 are expected.
    const Case cases[] = {
        {"SD", 640, 480, 25, 1, 8, 1},
        {"1080p30", 1920, 1080, 30, 1, 8, 1},
        {"1080p29.97", 1920, 1080, 30000, 1001, 8, 1},
        {"1080p60", 1920, 1080, 60, 1, 8, 2},
        {"4K30", 3840, 2160, 30, 1, 8, 4},
        {"4K60", 3840, 2160, 60, 1, 8, 8},
        {"4K60 on two cores", 3840, 2160, 60, 1, 2, 2},
        {"8K60 on many cores", 7680, 4320, 60, 1, 64, 16},
        {"a variable rate counts as 30", 3840, 2160, 0, 1, 8, 4},
        {"no rate counts as 30", 1920, 1080, 0, 0, 8, 1},
        {"no size yet", 0, 0, 30, 1, 8, 1},
        {"no cores known", 3840, 2160, 30, 1, 0, 1},
        {"nonsense sizes", -5, 1080, 30, 1, 8, 1},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run names each failing row.
    for (const Case& c : cases)
        EXPECT_EQ(player::decoderThreadsFor(c.width, c.height, c.fpsNum, c.fpsDen, c.cores),
                  c.threads)
            << c.what;
}

}  // namespace
