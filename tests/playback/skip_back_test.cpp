/*
 * Drives the Skip and Back buttons through app::onClick and checks which entry or channel plays
 * next. The mode decides the route: the four queue modes move PlayIndex through List1, channel
 * mode moves the channel marker, and Mode::None and Mode::FileList ignore both buttons. The tests
 * put the program into a state directly, without starting play, then click and compare the calls
 * the fake player recorded.
 */
#include "playback/skip_back.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/events.h"
#include "playback_fixture.h"

namespace {

using model::labelControl;
using model::Mode;
using playback_test::PlaybackTest;
using playback_test::Texts;

constexpr int kSkip = 48;
constexpr int kBack = 49;

const Texts kQueue{"/m/a.mpg", "/m/b.mpg", "/m/c.mpg"};

class SkipBackTest : public PlaybackTest {
  protected:
    // Clearing the player's calls comes last, so a test sees only those made by its click.
    void inQueue(Mode mode, const Texts& entries, std::int16_t index) {
        a.setMode(mode);
        setQueue(entries);
        a.PlayIndex = index;
        a.setIndicator(false);  // a queue that ran out
        quiet();
    }
    void playingChannel(int channel) {
        a.setMode(Mode::Channel);
        a.setChannelMarker(channel);
        quiet();
    }
};

class QueueModes : public SkipBackTest, public ::testing::WithParamInterface<Mode> {};

// An index outside the queue is not stepped from: Skip goes to the first entry and Back to the
// last, so 9 gives 0 or 2, and so does -1. A move also leaves the indicator off.
TEST_P(QueueModes, MoveThroughTheQueueAndWrapAtBothEnds) {
    const struct {
        std::int16_t from;
        int button;
        std::int16_t to;
    } cases[] = {
        {0, kSkip, 1},
        {1, kSkip, 2},
        {2, kSkip, 0},  // the last entry wraps, shuffle too
        {2, kBack, 1},
        {1, kBack, 0},
        {0, kBack, 2},
        // Outside the queue: brought back in before anything is played.
        {3, kSkip, 0},
        {9, kSkip, 0},
        {-1, kSkip, 0},
        {3, kBack, 2},
        {9, kBack, 2},
        {-1, kBack, 2},
    };
    for (const auto& c : cases) {
        inQueue(GetParam(), kQueue, c.from);
        app::onClick(a, t.playback, labelControl(c.button));
        SCOPED_TRACE(std::to_string(c.from) + (c.button == kSkip ? " skip" : " back"));
        EXPECT_EQ(a.PlayIndex, c.to);
        EXPECT_EQ(player.calls, (Texts{"setFileName " + kQueue[static_cast<std::size_t>(c.to)]}));
        EXPECT_EQ(caption(26), kQueue[static_cast<std::size_t>(c.to)]);
        EXPECT_EQ(a.mode(), GetParam());
        EXPECT_FALSE(indicator());
    }
}

// Both wraps lead from 0 back to 0, and the file name is assigned again although it is the same.
TEST_P(QueueModes, AOneEntryQueueRestartsItsEntry) {
    for (int button : {kSkip, kBack}) {
        inQueue(GetParam(), {"/m/only.mpg"}, 0);
        app::onClick(a, t.playback, labelControl(button));
        EXPECT_EQ(player.calls, (Texts{"setFileName /m/only.mpg"}));
        EXPECT_EQ(a.PlayIndex, 0);
    }
}

// Index 3 has to survive: with no entry to go to, it is not pulled into range.
TEST_P(QueueModes, AnEmptyQueueDoesNothing) {
    for (int button : {kSkip, kBack}) {
        inQueue(GetParam(), {}, 3);
        app::onClick(a, t.playback, labelControl(button));
        EXPECT_TRUE(player.calls.empty());
        EXPECT_EQ(a.PlayIndex, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    , QueueModes, ::testing::Values(Mode::FolderAll, Mode::FolderShuffle, Mode::All, Mode::Shuffle),
    [](const auto& tested) { return std::to_string(static_cast<int>(tested.param)); });

// The queue is filled and its index is in the middle, so a move that ignored the mode would show
// in PlayIndex.
TEST_F(SkipBackTest, OtherModesDoNothing) {
    for (Mode mode : {Mode::None, Mode::FileList}) {
        for (int button : {kSkip, kBack}) {
            inQueue(mode, kQueue, 1);
            a.setChannelMarker(4);
            app::onClick(a, t.playback, labelControl(button));
            EXPECT_TRUE(player.calls.empty());
            EXPECT_EQ(a.PlayIndex, 1);
            EXPECT_EQ(a.mode(), mode);
        }
    }
}

// The texts have no file ending, so stepping does not pick channels by ending as the channel
// shuffle does. The queue and its index must stay untouched.
TEST_F(SkipBackTest, ChannelModeStepsThroughTheChannelsAndWraps) {
    for (int ch = 1; ch <= 20; ++ch) channels::setChannelText(a, ch, "/m/" + std::to_string(ch));
    setQueue(kQueue);
    a.PlayIndex = 1;
    const struct {
        int from;
        int button;
        int to;
    } cases[] = {
        {5, kSkip, 6}, {19, kSkip, 20}, {20, kSkip, 1},
        {5, kBack, 4}, {2, kBack, 1},   {1, kBack, 20},
    };
    for (const auto& c : cases) {
        playingChannel(c.from);
        app::onClick(a, t.playback, labelControl(c.button));
        SCOPED_TRACE(std::to_string(c.from) + (c.button == kSkip ? " skip" : " back"));
        EXPECT_EQ(player.assigned(), (Texts{"/m/" + std::to_string(c.to)}));
        EXPECT_EQ(a.channelMarker(), c.to);
        EXPECT_EQ(a.mode(), Mode::Channel);
    }
    EXPECT_EQ(a.PlayIndex, 1);
    EXPECT_EQ(queue(), kQueue);
}

// Skip neither searches on past channel 4 nor moves the marker, so the second press starts from
// channel 3 again.
TEST_F(SkipBackTest, AnUnassignedNextChannelStopsSkipWhereItIs) {
    channels::setChannelText(a, 3, "/m/3.mpg");  // channel 4 keeps "ch.4"
    playingChannel(3);
    for (int i = 0; i < 2; ++i) app::onClick(a, t.playback, labelControl(kSkip));
    EXPECT_TRUE(player.calls.empty());
    EXPECT_EQ(a.channelMarker(), 3);
}

// All channels are assigned, so the missing marker (0) is what keeps the buttons from playing
// anything.
TEST_F(SkipBackTest, NoChannelMarkerDoesNothing) {
    for (int ch = 1; ch <= 20; ++ch) channels::setChannelText(a, ch, "/m/" + std::to_string(ch));
    a.setMode(Mode::Channel);
    quiet();
    app::onClick(a, t.playback, labelControl(kSkip));
    app::onClick(a, t.playback, labelControl(kBack));
    EXPECT_TRUE(player.calls.empty());
    EXPECT_EQ(a.channelMarker(), 0);
}

}  // namespace
