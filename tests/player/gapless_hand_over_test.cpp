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

// A file of sound and pictures: its first stream's end is held back and the next file
// taken then; the engine's question at the last end is answered with it.
TEST(GaplessHandOver, TheFirstEndOfSeveralStreamsIsHeldAndItsFileHandedAtTheLast) {
    GaplessHandOver h;
    h.offer({kB, kC}, 1);
    EXPECT_TRUE(h.holdStreamEnd(1));  // sound ended, pictures play on
    EXPECT_TRUE(h.holdStreamEnd(1));  // a second stream of the same file
    EXPECT_EQ(h.next(1), kB.uri);
    EXPECT_TRUE(h.holdStreamEnd(1));  // one on its way while the engine switched
    h.streamStarted();                // b reached the outputs
    EXPECT_TRUE(h.holdStreamEnd(1));  // b's first end: c is taken
    EXPECT_EQ(h.next(1), kC.uri);
    File taken;
    ASSERT_TRUE(h.takePrepared(taken));
    EXPECT_EQ(taken, kB);
    ASSERT_TRUE(h.takePrepared(taken));
    EXPECT_EQ(taken, kC);
}

// An end let through waits in the engine for the other streams: from then on nothing is
// handed for that file, whatever comes meanwhile, until its streams start again.
TEST(GaplessHandOver, AnEndLetThroughEndsTheFileAsUsual) {
    struct Case {
        const char* name;
        void (*before)(GaplessHandOver&);  // run 1, nothing offered yet
        bool heldAfterOffer;
        const char* nextAfterOffer;
    };
    const Case cases[] = {
        {"an end with nothing offered",
         [](GaplessHandOver& h) { EXPECT_FALSE(h.holdStreamEnd(1)); }, false, ""},
        {"asked at the end, nothing offered", [](GaplessHandOver& h) { EXPECT_EQ(h.next(1), ""); },
         false, ""},
        {"a seek after an end let through",
         [](GaplessHandOver& h) {
             EXPECT_FALSE(h.holdStreamEnd(1));
             h.flushed();
         },
         true, "file:///m/b.wav"},
        {"a halt after an end let through",
         [](GaplessHandOver& h) {
             EXPECT_FALSE(h.holdStreamEnd(1));
             h.reset();
         },
         true, "file:///m/b.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GaplessHandOver h;
        h.offer({}, 1);
        c.before(h);
        h.offer({kB}, 1);
        EXPECT_EQ(h.holdStreamEnd(1), c.heldAfterOffer);
        EXPECT_EQ(h.next(1), c.nextAfterOffer);
    }
}

TEST(GaplessHandOver, AnEndOfAnotherRunGoesOnAndAHaltForgetsATakenFile) {
    GaplessHandOver h;
    h.offer({kB}, 2);
    EXPECT_FALSE(h.holdStreamEnd(1));  // its threads are stopping
    EXPECT_TRUE(h.holdStreamEnd(2));
    EXPECT_TRUE(h.reset());  // b was taken: the engine gets the file before back
    EXPECT_FALSE(h.holdStreamEnd(2));
    EXPECT_EQ(h.next(2), "");
}

}  // namespace
