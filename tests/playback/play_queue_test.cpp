/*
 * Checks how the play queue is filled and how it moves on. The tests click the Play All controls
 * or set the queue directly, then report an end of stream or a play error, and compare the state
 * in a and the calls the fake player recorded. PlayIndex counts from zero: filling starts entry 0,
 * and an advance starts the entry after PlayIndex. When there is none, the index returns to 0 and
 * the indicator goes out.
 */
#include "playback/play_queue.h"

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

using PlayQueueTest = PlaybackTest;

TEST(MatchesPass, LastThreeCharactersExactlyOneOfThePassTexts) {
    struct Case {
        const char* text;
        int pass;
        bool match;
    };
    // Pass 1 takes mpg, pass 2 mp3 and pass 3 avi, each wholly in small or wholly in capital
    // letters. The dot is not looked at, so "avi" alone matches; "vi" is too short, and a trailing
    // space shifts the last three characters to "pg ". Passes 0 and 4 match nothing.
    const Case cases[] = {
        {"/m/a.mpg", 1, true},  {"/m/a.MPG", 1, true},   {"/m/a.Mpg", 1, false},
        {"/m/a.mpG", 1, false}, {"/m/a.mp3", 2, true},   {"/m/a.MP3", 2, true},
        {"/m/a.mp3", 1, false}, {"/m/a.avi", 3, true},   {"/m/a.AVI", 3, true},
        {"/m/a.Avi", 3, false}, {"/m/a.wav", 1, false},  {"/m/a.wav", 3, false},
        {"avi", 3, true},       {"vi", 3, false},        {"", 1, false},
        {"ch.1", 1, false},     {"ch.20", 2, false},     {"/m/a.avi", 0, false},
        {"/m/a.avi", 4, false}, {"/m/a.mpg ", 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(playback::matchesPass(c.text, c.pass), c.match)
            << '"' << c.text << "\" pass " << c.pass;
}

TEST_F(PlayQueueTest, PlayAllChannelsQueuesByTypeThenChannelOrder) {
    channels::setChannelText(a, 2, "/m/two.avi");
    channels::setChannelText(a, 4, "/m/four.MP3");
    channels::setChannelText(a, 5, "/m/five.Mpg");
    channels::setChannelText(a, 6, "/m/six.wav");
    channels::setChannelText(a, 7, "");
    channels::setChannelText(a, 9, "/m/nine.mpg");
    channels::setChannelText(a, 12, "/m/twelve.mpg");
    // A leftover index, so that the reset to 0 shows.
    a.PlayIndex = 4;

    app::onClick(a, t.playback, labelControl(38));

    // The channels are gone through once per type: mpg gives channels 9 and 12, mp3 gives 4 and
    // avi gives 2. Channel 5 drops out for its mixed case, 6 for its type and 7 for being empty.
    EXPECT_EQ(queue(), (Texts{"/m/nine.mpg", "/m/twelve.mpg", "/m/four.MP3", "/m/two.avi"}));
    EXPECT_EQ(player.calls, (Texts{"stop", "setFileName /m/nine.mpg"}));
    EXPECT_EQ(a.mode(), Mode::All);
    EXPECT_EQ(caption(43), "      All Playing Mode");
    EXPECT_EQ(caption(26), "/m/nine.mpg");
    EXPECT_TRUE(indicator());
    EXPECT_EQ(a.PlayIndex, 0);
}

TEST_F(PlayQueueTest, PlayAllChannelsWithNoMatchOnlyStopsAndEmptiesTheQueue) {
    channels::setChannelText(a, 1, "/m/a.wav");
    channels::setChannelText(a, 2, "/m/b.Avi");
    setQueue({"/old/a.mpg", "/old/b.mpg"});
    a.setMode(Mode::Shuffle);
    a.setIndicator(true);
    a.setNowPlaying("/old/a.mpg");
    a.PlayIndex = 1;

    app::onClick(a, t.playback, labelControl(38));

    // The old queue is emptied before it is known that nothing matches. Mode, indicator, index and
    // caption change only when a file starts, so they keep their old values.
    EXPECT_EQ(player.calls, (Texts{"stop"}));
    EXPECT_TRUE(queue().empty());
    EXPECT_EQ(a.mode(), Mode::Shuffle);
    EXPECT_TRUE(indicator());
    EXPECT_EQ(a.PlayIndex, 1);
    EXPECT_EQ(caption(26), "/old/a.mpg");
}

TEST_F(PlayQueueTest, EndOfStreamAdvancesThenStopsAtTheEnd) {
    setQueue({"/m/a.mpg", "/m/b.mpg", "/m/c.mpg"});
    a.setMode(Mode::FolderAll);
    a.setIndicator(true);

    playback::endOfStream(a);
    EXPECT_EQ(a.PlayIndex, 1);
    EXPECT_EQ(caption(26), "/m/b.mpg");
    EXPECT_TRUE(indicator());
    playback::endOfStream(a);
    EXPECT_EQ(a.PlayIndex, 2);

    // PlayIndex is 2, the last entry, so there is nothing to start. The queue, the mode and the
    // last file's caption stay.
    playback::endOfStream(a);
    EXPECT_EQ(player.assigned(), (Texts{"/m/b.mpg", "/m/c.mpg"}));
    EXPECT_EQ(a.PlayIndex, 0);
    EXPECT_FALSE(indicator());
    EXPECT_EQ(caption(26), "/m/c.mpg");
    EXPECT_EQ(a.mode(), Mode::FolderAll);
    EXPECT_EQ(queue().size(), 3u);
}

TEST_F(PlayQueueTest, EndOfStreamOfAOneEntryOrEmptyQueuePlaysNothing) {
    for (const Texts& q : {Texts{"/m/only.mpg"}, Texts{}}) {
        setQueue(q);
        // The index equals the size: 1 for the single entry, which is one past the end, and 0 for
        // the empty queue. Neither may lead to a read outside the queue.
        a.PlayIndex = static_cast<std::int16_t>(q.size());  // also past the end
        a.setIndicator(true);
        playback::endOfStream(a);
        EXPECT_EQ(a.PlayIndex, 0);
        EXPECT_FALSE(indicator());
    }
    EXPECT_TRUE(player.calls.empty());
}

// Index 0 after a run-out looks the same as entry 0 playing, so the next end of stream starts
// entry 1. Unlike playError(), endOfStream() does not ask for the mode.
TEST_F(PlayQueueTest, EndOfStreamAfterARunOutQueueStartsEntryOneWhateverTheMode) {
    setQueue({"/m/a.mpg", "/m/b.mpg", "/m/c.mpg"});
    a.PlayIndex = 0;  // the queue ran out
    a.setMode(Mode::Channel);

    playback::endOfStream(a);

    EXPECT_EQ(player.assigned(), (Texts{"/m/b.mpg"}));
    EXPECT_EQ(a.PlayIndex, 1);
    EXPECT_EQ(a.mode(), Mode::Channel);
    EXPECT_TRUE(indicator());
}

TEST_F(PlayQueueTest, PlayErrorAdvancesOnlyInTheQueueModes) {
    const struct {
        Mode mode;
        bool advances;
    } cases[] = {
        {Mode::All, true},           {Mode::Shuffle, true},  {Mode::FolderAll, true},
        {Mode::FolderShuffle, true}, {Mode::Channel, false}, {Mode::FileList, false},
        {Mode::None, false},
    };
    // An advance changes the index and the caption, so each round sets the whole state anew.
    // quiet() comes after that, just before the error, because the checks expect only the calls of
    // this round.
    for (const auto& c : cases) {
        setQueue({"/m/bad.mpg", "/m/good.mpg"});
        a.PlayIndex = 0;
        a.setMode(c.mode);
        a.setIndicator(true);
        a.setNowPlaying("/m/bad.mpg");
        quiet();

        playback::playError(a, "Could not determine type of stream.");

        SCOPED_TRACE(std::string(model::modeText(c.mode)));
        EXPECT_EQ(a.mode(), c.mode);
        if (c.advances) {
            EXPECT_EQ(player.assigned(), (Texts{"/m/good.mpg"}));
            EXPECT_EQ(a.PlayIndex, 1);
        } else {
            // Outside the queue modes an error leaves everything as it was, even though a next
            // entry is waiting.
            EXPECT_TRUE(player.calls.empty());
            EXPECT_EQ(a.PlayIndex, 0);
            EXPECT_TRUE(indicator());
            EXPECT_EQ(caption(26), "/m/bad.mpg");
        }
    }
}

TEST_F(PlayQueueTest, AQueueOfBadFilesRunsToItsEndAndStops) {
    mediaFolder({"a.mpg", "b.mpg", "c.mpg"});
    app::onClick(a, t.playback, labelControl(46));

    // The player answers each file it is given with one error.
    std::size_t answered = 0;
    // Every advance adds one assigned file for the loop to answer. The errors for a and b start b
    // and c, the one for c starts nothing, so answered catches up at 3. The guard ends the loop if
    // the queue should ever go round in circles.
    for (int guard = 0; guard < 100 && answered < player.assigned().size(); ++guard) {
        ++answered;
        playback::playError(a, "Resource not found.");
    }

    ASSERT_EQ(player.assigned().size(), 3u);
    EXPECT_EQ(answered, 3u);
    EXPECT_EQ(a.PlayIndex, 0);
    EXPECT_FALSE(indicator());
    EXPECT_EQ(a.mode(), Mode::FolderAll);
}

TEST_F(PlayQueueTest, PlayAllFolderQueuesEveryListedFileInListOrder) {
    const std::string dir = mediaFolder({"b.mpg", "a.mp3", "c.avi"});
    ASSERT_EQ(a.File2.count(), 3);
    Texts expected;
    // Built from the list's own entries, since the list need not keep the order in which the files
    // were given.
    for (const auto& name : a.File2.entries()) expected.push_back(dir + "/" + name);
    a.PlayIndex = 9;

    app::onClick(a, t.playback, labelControl(46));

    EXPECT_EQ(queue(), expected);
    EXPECT_EQ(player.calls, (Texts{"stop", "setFileName " + expected[0]}));
    EXPECT_EQ(a.mode(), Mode::FolderAll);
    EXPECT_EQ(caption(43), "Folder(ALL) Playing Mode");
    EXPECT_EQ(caption(26), expected[0]);
    EXPECT_EQ(a.PlayIndex, 0);
    EXPECT_TRUE(indicator());
}

TEST_F(PlayQueueTest, PlayAllFolderJoinsARootLikeFolderWithoutASecondSlash) {
    const std::string dir = mediaFolder({"a.mpg"});
    // A folder text that ends in a slash, as that of the root does; the queue entry must still
    // have a single slash before the name.
    a.File2.setFolder(dir + "/");
    ASSERT_EQ(a.File2.count(), 1);

    app::onClick(a, t.playback, labelControl(46));

    EXPECT_EQ(queue(), (Texts{dir + "/a.mpg"}));
}

TEST_F(PlayQueueTest, PlayAllFolderOnAnEmptyFolderHandsThePlayerTheEmptyText) {
    mediaFolder({});
    a.PlayIndex = 3;

    app::onClick(a, t.playback, labelControl(46));

    EXPECT_TRUE(queue().empty());
    // Unlike Play All Channels without a match, this control goes on with an empty queue: the
    // player gets an empty name, hence the trailing space, and mode, indicator, index and caption
    // are set as for a real file.
    EXPECT_EQ(player.calls, (Texts{"stop", "setFileName "}));
    EXPECT_EQ(a.mode(), Mode::FolderAll);
    EXPECT_TRUE(indicator());
    EXPECT_EQ(a.PlayIndex, 0);
    EXPECT_EQ(caption(26), "");
}

}  // namespace
