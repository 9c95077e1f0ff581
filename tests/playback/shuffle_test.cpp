/*
 * Checks the two shuffled queues, one built from the channel texts and one from the media folder,
 * and the random values behind them. A click fills List2 with candidates, List4 with index texts
 * and List3 with indexes in drawn order, and the queue in List1 follows List3. The channel shuffle
 * finishes within the click, whereas the folder shuffle leaves its build with the fake scheduler,
 * so a folder test calls t.scheduler.runAll() before it looks at the result. Scripted random
 * values pin exact orders; seeded or clock-based ones check properties of the order.
 */
#include "playback/shuffle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/events.h"
#include "playback/clock_random.h"
#include "playback_fixture.h"

namespace {

using model::labelControl;
using model::Mode;
using playback_test::PlaybackTest;
using playback_test::Texts;

using ShuffleTest = PlaybackTest;

// Index texts in the form List3 and List4 hold. From 11 entries on they are not in text order
// ("10" sorts before "2"), so both sides of a comparison need sorted().
Texts numbers(int n) {
    Texts out;
    for (int i = 0; i < n; ++i) out.push_back(std::to_string(i));
    return out;
}

Texts sorted(Texts v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The result runs from 0 to k inclusive, so k + 1 outcomes share the range of r and the two ends
// get half a share each: for k = 2, r up to 0.25 gives 0, r from 0.75 gives 2 and the values
// between give 1.
TEST(Draw, RoundsTheProductHalfToEven) {
    const float below = std::nextafter(0.5f, 0.0f);
    const float above = std::nextafter(0.5f, 1.0f);
    const float top = std::nextafter(1.0f, 0.0f);
    const struct {
        int k;
        float r;
        int expected;
    } cases[] = {
        {0, 0.0f, 0},
        {0, top, 0},
        {1, 0.0f, 0},
        {1, below, 0},
        {1, 0.5f, 0},  // 0.5 goes to the even 0
        {1, above, 1},
        {1, top, 1},
        {2, 0.25f, 0},  // 0.5 -> 0
        {2, std::nextafter(0.25f, 1.0f), 1},
        {2, std::nextafter(0.75f, 0.0f), 1},
        {2, 0.75f, 2},  // 1.5 -> 2
        {2, top, 2},
        {4, 0.125f, 0},  // 0.5 -> 0
        {4, 0.375f, 2},  // 1.5 -> 2
        {4, 0.625f, 2},  // 2.5 -> 2
        {4, 0.875f, 4},  // 3.5 -> 4
        {20, top, 20},
    };
    for (const auto& c : cases) {
        fakes::FakeRandom r;
        r.values = {c.r};
        EXPECT_EQ(playback::Draw(r, c.k), c.expected) << "k " << c.k << " r " << c.r;
    }
}

// Five draws yield four indexes, because a repeated index is dropped and drawn again: 0.4 * 3 =
// 1.2 and 0.35 * 3 = 1.05 both round to 1.
TEST_F(ShuffleTest, ShuffleChannelsFollowsTheDrawnIndexOrder) {
    channels::setChannelText(a, 2, "/m/two.avi");
    channels::setChannelText(a, 4, "/m/four.MP3");
    channels::setChannelText(a, 9, "/m/nine.mpg");
    // Draw(3) for each: 3, 1, 1 (again), 0, 2.
    t.random.values = {0.9f, 0.4f, 0.35f, 0.0f, 0.6f};
    a.PlayIndex = 5;

    app::onClick(a, t.playback, labelControl(40));

    // Candidates are collected from the highest channel down, so index 0 is channel 9, 1 is
    // channel 4 and 2 is channel 2.
    EXPECT_EQ(a.store.List2.entries(), (Texts{"/m/nine.mpg", "/m/four.MP3", "/m/two.avi"}));
    // Three candidates give four indexes, 0 to 3, the same range that Draw(3) covers.
    EXPECT_EQ(a.store.List4.entries(), numbers(4));
    EXPECT_EQ(a.store.List3.entries(), (Texts{"3", "1", "0", "2"}));
    // "3" names no candidate and is skipped.
    EXPECT_EQ(queue(), (Texts{"/m/four.MP3", "/m/nine.mpg", "/m/two.avi"}));
    EXPECT_EQ(player.calls, (Texts{"stop", "setFileName /m/four.MP3"}));
    EXPECT_EQ(caption(43), "Shuffle Playing Mode");
    EXPECT_EQ(caption(26), "/m/four.MP3");
    EXPECT_EQ(a.PlayIndex, 0);
    EXPECT_TRUE(indicator());
}

// Twelve channels match (1 to 4, 6 to 9, 11 to 14). The .wav files on every fifth channel and the
// unassigned 16 to 19 must stay out of the queue.
TEST_F(ShuffleTest, ShuffleChannelsQueuesEachMatchingChannelOnce) {
    Texts files;
    for (int ch = 1; ch <= 20; ++ch) {
        if (ch % 5 == 0) {
            channels::setChannelText(a, ch, "/m/" + std::to_string(ch) + ".wav");
            continue;
        }
        if (files.size() == 12) continue;
        files.push_back("/m/" + std::to_string(ch) + ".mpg");
        channels::setChannelText(a, ch, files.back());
    }
    for (unsigned seed = 1; seed <= 20; ++seed) {
        seedRandom(seed);
        app::onClick(a, t.playback, labelControl(40));
        ASSERT_EQ(sorted(queue()), sorted(files)) << "seed " << seed;
        EXPECT_EQ(sorted(a.store.List3.entries()), sorted(numbers(13)));
    }
}

// Drawing again until an unseen index turns up would not finish when each draw is 0, so the build
// has to reach the other three indexes without help from the random source.
TEST_F(ShuffleTest, ShuffleChannelsEndsEvenWithAStuckRandomSource) {
    channels::setChannelText(a, 1, "/m/a.mpg");
    channels::setChannelText(a, 2, "/m/b.mpg");
    channels::setChannelText(a, 3, "/m/c.mpg");
    t.random.values = {0.0f};  // Draw always 0

    app::onClick(a, t.playback, labelControl(40));

    EXPECT_EQ(sorted(queue()), (Texts{"/m/a.mpg", "/m/b.mpg", "/m/c.mpg"}));
    EXPECT_EQ(sorted(a.store.List3.entries()), numbers(4));
}

// With k = 1 the draws are 0.9 -> 1 and 0.1 -> 0. Index 1 comes first but names no candidate, so
// the queue holds only the entry for index 0.
TEST_F(ShuffleTest, ShuffleChannelsWithOneCandidatePlaysIt) {
    channels::setChannelText(a, 7, "/m/only.avi");
    t.random.values = {0.9f, 0.1f, 0.2f};

    app::onClick(a, t.playback, labelControl(40));

    EXPECT_EQ(a.store.List3.entries(), (Texts{"1", "0"}));
    EXPECT_EQ(queue(), (Texts{"/m/only.avi"}));
    EXPECT_EQ(player.assigned(), (Texts{"/m/only.avi"}));
}

// The .Mpg ending does not match, though .mpg and .MP3 do in the tests above, so there is no
// candidate. The click still stops the player, switches the mode and empties the old queue, but
// PlayIndex keeps 5 and the indicator stays off because nothing starts.
TEST_F(ShuffleTest, ShuffleChannelsWithNoCandidateSetsOnlyTheModeLine) {
    channels::setChannelText(a, 1, "/m/a.Mpg");
    setQueue({"/old/a.mpg"});
    a.setMode(Mode::All);
    a.setIndicator(false);
    a.PlayIndex = 5;

    app::onClick(a, t.playback, labelControl(40));

    EXPECT_EQ(player.calls, (Texts{"stop"}));
    EXPECT_EQ(a.mode(), Mode::Shuffle);
    EXPECT_EQ(a.store.List4.entries(), (Texts{"0"}));
    EXPECT_EQ(a.store.List3.entries(), (Texts{"0"}));
    EXPECT_TRUE(queue().empty());
    EXPECT_EQ(a.PlayIndex, 5);
    EXPECT_FALSE(indicator());
}

// The click does the first half at once (stop, mode line, index 0, candidates, empty queue), and
// the scheduled step shuffles and starts play. Between the two, pendingFolderShuffle is nonzero;
// it is 0 again once the build has run.
TEST_F(ShuffleTest, ShuffleFolderPausesASecondWithoutBlockingThenBuilds) {
    const std::string dir = mediaFolder({"a.mpg", "b.mpg", "c.mpg"});
    setQueue({"/old/a.mpg"});
    a.PlayIndex = 4;
    // Fisher-Yates from the top: swap(2, 0), then swap(1, 1) at the top of the range.
    t.random.values = {0.0f, std::nextafter(1.0f, 0.0f)};

    app::onClick(a, t.playback, labelControl(47));

    EXPECT_EQ(player.calls, (Texts{"stop"}));
    EXPECT_EQ(caption(43), "Folder(Shuffle) Playing Mode");
    EXPECT_EQ(a.PlayIndex, 0);
    EXPECT_EQ(a.store.List2.entries(), (Texts{dir + "/a.mpg", dir + "/b.mpg", dir + "/c.mpg"}));
    EXPECT_TRUE(queue().empty());
    ASSERT_EQ(t.scheduler.pending.size(), 1u);
    EXPECT_EQ(t.scheduler.pending[0].ms, 1000);
    EXPECT_NE(t.playback.pendingFolderShuffle, 0u);

    t.scheduler.runAll();

    EXPECT_EQ(t.playback.pendingFolderShuffle, 0u);
    EXPECT_EQ(a.store.List4.entries(), numbers(3));
    // From 0, 1, 2 the first swap gives 2, 1, 0 and the second leaves 1 where it is. Unlike the
    // channel shuffle there is no extra index, and three files take just two draws.
    EXPECT_EQ(a.store.List3.entries(), (Texts{"2", "1", "0"}));
    EXPECT_EQ(queue(), (Texts{dir + "/c.mpg", dir + "/b.mpg", dir + "/a.mpg"}));
    EXPECT_EQ(player.assigned(), (Texts{dir + "/c.mpg"}));
    EXPECT_EQ(caption(26), dir + "/c.mpg");
    EXPECT_TRUE(indicator());
}

TEST_F(ShuffleTest, ShuffleFolderTakesEachOfTheFirstTwentyFilesOnce) {
    Texts names;
    for (int i = 1; i <= 25; ++i) names.push_back("f" + std::to_string(i) + ".mpg");
    const std::string dir = mediaFolder(names);
    ASSERT_EQ(a.File2.count(), 25);
    Texts first20, last5;
    // The first twenty are counted in File2's own order, so the expected names are read back from
    // the control and not taken from the order in which they were made.
    for (int i = 0; i < 25; ++i) (i < 20 ? first20 : last5).push_back(dir + "/" + a.File2.entry(i));

    for (unsigned seed = 1; seed <= 10; ++seed) {
        seedRandom(seed);
        app::onClick(a, t.playback, labelControl(47));
        t.scheduler.runAll();
        ASSERT_EQ(sorted(queue()), sorted(first20)) << "seed " << seed;
        EXPECT_EQ(sorted(a.store.List3.entries()), sorted(numbers(20)));
    }
}

TEST_F(ShuffleTest, ShuffleFolderOfOneFilePlaysIt) {
    const std::string dir = mediaFolder({"one.mp3"});
    app::onClick(a, t.playback, labelControl(47));
    t.scheduler.runAll();
    EXPECT_EQ(a.store.List3.entries(), (Texts{"0"}));
    EXPECT_EQ(player.assigned(), (Texts{dir + "/one.mp3"}));
}

// An empty folder sets PlayIndex to 0 and leaves List3 and List4 empty, whereas the channel
// shuffle without candidates keeps the index and lists a lone "0".
TEST_F(ShuffleTest, ShuffleFolderOnAnEmptyFolderPlaysNothing) {
    mediaFolder({});
    a.PlayIndex = 4;
    a.setIndicator(true);

    app::onClick(a, t.playback, labelControl(47));
    t.scheduler.runAll();

    EXPECT_EQ(player.calls, (Texts{"stop"}));
    EXPECT_EQ(a.mode(), Mode::FolderShuffle);
    EXPECT_EQ(a.PlayIndex, 0);
    EXPECT_TRUE(a.store.List4.entries().empty());
    EXPECT_TRUE(a.store.List3.entries().empty());
    EXPECT_TRUE(queue().empty());
}

TEST_F(ShuffleTest, StopDuringThePauseCancelsTheBuild) {
    mediaFolder({"a.mpg", "b.mpg"});
    app::onClick(a, t.playback, labelControl(47));
    app::onClick(a, t.playback, labelControl(35));  // Stop

    EXPECT_TRUE(t.scheduler.pending.empty());
    EXPECT_EQ(t.playback.pendingFolderShuffle, 0u);
    t.scheduler.runAll();
    EXPECT_TRUE(queue().empty());
    // Stop also works through the file name: it assigns the text Stop to the player, so assigned()
    // holds that one entry and no media file.
    EXPECT_EQ(player.assigned(), (Texts{"Stop"}));
    EXPECT_EQ(a.mode(), Mode::None);
}

// Play All ch. fills its queue within the click, so a build left waiting would replace that queue
// a second later.
TEST_F(ShuffleTest, ALaterQueueButtonWinsOverThePendingBuild) {
    mediaFolder({"a.mpg", "b.mpg"});
    channels::setChannelText(a, 3, "/m/c.mpg");
    app::onClick(a, t.playback, labelControl(47));
    app::onClick(a, t.playback, labelControl(38));  // Play All ch.
    t.scheduler.runAll();

    EXPECT_EQ(queue(), (Texts{"/m/c.mpg"}));
    EXPECT_EQ(player.assigned(), (Texts{"/m/c.mpg"}));
    EXPECT_EQ(a.mode(), Mode::All);
}

TEST_F(ShuffleTest, ASecondShuffleFolderClickBuildsOnce) {
    mediaFolder({"a.mpg", "b.mpg"});
    app::onClick(a, t.playback, labelControl(47));
    app::onClick(a, t.playback, labelControl(47));
    EXPECT_EQ(t.scheduler.pending.size(), 1u);

    t.scheduler.runAll();

    EXPECT_EQ(queue().size(), 2u);
    EXPECT_EQ(player.assigned().size(), 1u);
}

// Skip and Back have no queue to move in while the build waits: they are ignored, and
// the build carries on and plays its first entry. So is a click on an unassigned channel,
// which starts nothing.
TEST_F(ShuffleTest, SkipBackAndAnEmptyChannelDuringThePauseLeaveTheBuild) {
    const std::string dir = mediaFolder({"a.mpg", "b.mpg", "c.mpg"});
    for (const int n : {48, 49, 48, 3}) {  // Skip, Back, Skip, channel 3 (unassigned)
        SCOPED_TRACE(n);
        seedRandom(7);
        app::onClick(a, t.playback, labelControl(47));
        quiet();
        app::onClick(a, t.playback, labelControl(n));
        app::onDblClick(a, t.playback, labelControl(n));

        EXPECT_TRUE(player.calls.empty());
        EXPECT_EQ(a.mode(), Mode::FolderShuffle);
        ASSERT_EQ(t.scheduler.pending.size(), 1u);
        t.scheduler.runAll();
        ASSERT_EQ(queue().size(), 3u);
        EXPECT_EQ(a.PlayIndex, 0);
        EXPECT_EQ(player.assigned(), Texts{queue()[0]});
        EXPECT_TRUE(indicator());
        EXPECT_EQ(a.mode(), Mode::FolderShuffle);

        // Once built, Skip moves in the new queue.
        app::onClick(a, t.playback, labelControl(48));
        EXPECT_EQ(player.assigned().back(), queue()[1]);
        EXPECT_EQ(a.PlayIndex, 1);
    }
}

// Every other start of playback replaces the waiting build.
TEST_F(ShuffleTest, EveryOtherStartOfPlaybackCancelsThePendingBuild) {
    const std::string dir = mediaFolder({"a.mpg", "b.mpg"});
    channels::setChannelText(a, 5, "/m/five.mpg");
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const std::vector<Case> cases{
        {"channel", [&] { app::onClick(a, t.playback, labelControl(5)); }},
        {"file",
         [&] {
             a.File2.setSelectionIndex(1);
             app::onClick(a, t.playback, model::Control::File2);
         }},
        {"Play All ch.", [&] { app::onClick(a, t.playback, labelControl(38)); }},
        {"Play Shuffle ch.", [&] { app::onClick(a, t.playback, labelControl(40)); }},
        {"Play All Folder", [&] { app::onClick(a, t.playback, labelControl(46)); }},
        {"Stop", [&] { app::onClick(a, t.playback, labelControl(35)); }},
        {"Reset",
         [&] {
             // Reset acts on the double-click; the single click before it leaves the build
             // waiting.
             app::onClick(a, t.playback, labelControl(44));
             app::onDblClick(a, t.playback, labelControl(44));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        channels::setChannelText(a, 5, "/m/five.mpg");
        app::onClick(a, t.playback, labelControl(47));
        c.act();
        EXPECT_TRUE(t.scheduler.pending.empty());
        quiet();
        // Copied after the action, which may have filled the queue itself; running the scheduler
        // must then neither change it nor reach the player.
        const Texts queued = queue();
        t.scheduler.runAll();
        EXPECT_TRUE(player.calls.empty());
        EXPECT_EQ(queue(), queued);
    }
}

// A Reset click alone only changes its caption, so the build goes on.
TEST_F(ShuffleTest, ClicksThatStartNothingLeaveThePendingBuild) {
    mediaFolder({"a.mpg", "b.mpg"});
    app::onClick(a, t.playback, labelControl(47));
    for (const int n : {44, 45, 21, 41})
        app::onClick(a, t.playback, labelControl(n));  // Reset, Pause, sizes, mute
    EXPECT_EQ(t.scheduler.pending.size(), 1u);
    t.scheduler.runAll();
    EXPECT_EQ(queue().size(), 2u);
}

// Every file lands in every position about equally often, the second one included
// (which an index-text lookup by prefix used to push to the end).
TEST_F(ShuffleTest, ShuffleFolderOrderIsFair) {
    constexpr int kFiles = 15;
    constexpr int kRuns = 20000;
    Texts names;
    for (int i = 0; i < kFiles; ++i) names.push_back("f" + std::to_string(i) + ".mpg");
    mediaFolder(names);
    // A real generator on a clock that never moves: only the counter tells draws apart.
    playback::ClockRandom random(t.clock);
    model::ProgramState b(t.services({.random = &random}), t.dir.path());
    b.File2.setFolder(a.File2.folder());
    ASSERT_EQ(b.File2.count(), kFiles);

    std::array<std::array<int, kFiles>, kFiles> seen{};  // [candidate][position]
    for (int run = 0; run < kRuns; ++run) {
        app::onClick(b, t.playback, labelControl(47));
        t.scheduler.runAll();
        ASSERT_EQ(b.store.List3.count(), kFiles);
        // The entry at pos is the index of the candidate that landed there, so each run adds one
        // to 15 of the 225 cells.
        for (int pos = 0; pos < kFiles; ++pos)
            ++seen[static_cast<std::size_t>(std::stoi(b.store.List3.entry(pos)))]
                  [static_cast<std::size_t>(pos)];
        t.player.calls.clear();
    }
    // Each cell should hold about 20000 / 15 = 1333 hits. The tolerance of 0.012 is 240 hits,
    // nearly seven standard deviations (about 0.0018 each), so chance alone hardly fails one of
    // the 225 cells.
    constexpr double kExpected = 1.0 / kFiles;
    for (int c = 0; c < kFiles; ++c)
        for (int pos = 0; pos < kFiles; ++pos)
            EXPECT_NEAR(seen[c][pos] / static_cast<double>(kRuns), kExpected, 0.012)
                << "candidate " << c << " position " << pos;
}

// The fake clock is not moved between calls, so the values have to differ by something other than
// the time.
TEST(ClockRandom, ValuesInOneTickDifferAndStayBelowOne) {
    fakes::FakeClock clock;
    playback::ClockRandom random(clock);
    std::set<float> distinct;
    double sum = 0;
    float previous = -1.0f;
    constexpr int kCount = 2000;
    for (int i = 0; i < kCount; ++i) {
        const float r = random.next();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        ASSERT_NE(r, previous);
        previous = r;
        distinct.insert(r);
        sum += r;
    }
    EXPECT_GE(distinct.size(), static_cast<std::size_t>(kCount - 5));
    // The mean of 2000 uniform values has a standard deviation of about 0.0065, so 0.03 leaves
    // room for more than four of them.
    EXPECT_NEAR(sum / kCount, 0.5, 0.03);
}

}  // namespace
