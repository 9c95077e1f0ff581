#include "player/gapless_hand_over.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using player::GaplessHandOver;
using File = GaplessHandOver::File;

const File kB{"/m/b.wav", "file:///m/b.wav"};
const File kC{"/m/c.wav", "file:///m/c.wav"};
const File kD{"/m/d.wav", "file:///m/d.wav"};

// The engine's questions are answered from what was offered: a short file read whole
// before the window's thread has taken it over goes on to the file after it.
TEST(GaplessHandOver, AnswersInOrderFromWhatWasPreparedAhead) {
    GaplessHandOver h;
    EXPECT_EQ(h.next(1), "");  // nothing offered: the file ends as usual
    h.offer({kB, kC}, 1);
    EXPECT_EQ(h.next(1), kB.uri);
    EXPECT_TRUE(h.preparing());
    EXPECT_EQ(h.next(1), kC.uri);  // b read whole before it was taken over
    EXPECT_EQ(h.next(1), "");
    File taken;
    ASSERT_TRUE(h.takePrepared(taken));
    EXPECT_EQ(taken, kB);
    // b is the current file now; the logic hints c and d: c is the engine's already.
    h.offer({kC, kD}, 1);
    EXPECT_EQ(h.next(1), kD.uri);
    ASSERT_TRUE(h.takePrepared(taken));
    EXPECT_EQ(taken, kC);
    ASSERT_TRUE(h.takePrepared(taken));
    EXPECT_EQ(taken, kD);
    EXPECT_FALSE(h.takePrepared(taken));
}

TEST(GaplessHandOver, AStreamingThreadOfAnotherRunOrAChangedOrderGetsNothing) {
    GaplessHandOver h;
    h.offer({kB}, 2);
    EXPECT_EQ(h.next(1), "");  // the run halted since: its threads are stopping
    EXPECT_EQ(h.next(2), kB.uri);
    // The logic changed its mind after b was handed: nothing more goes on from b.
    h.offer({kC}, 2);
    EXPECT_EQ(h.next(2), "");
    // A halt forgets all and says whether the engine had been given another file.
    EXPECT_TRUE(h.reset());
    EXPECT_FALSE(h.reset());
    File taken;
    EXPECT_FALSE(h.takePrepared(taken));
}

}  // namespace
