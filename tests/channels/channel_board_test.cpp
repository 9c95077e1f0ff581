/*
 * Sends clicks and double clicks to the channel labels and the Reset label and checks the channel
 * texts, the calls the player received, the captions and the playing mode. A double click is
 * played as the window delivers it, a click followed by a double click, so its tests see the
 * effect of both. A channel is unassigned while its text is its own placeholder, such as "ch.3"
 * for channel 3; any other text is handed to the player as a file name. Several tests also preset
 * the queue (List1, PlayIndex) to show that channels leave it alone.
 */
#include "channels/channel_board.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/events.h"
#include "fakes/fakes.h"

namespace {

using model::Control;
using model::labelControl;
namespace fs = std::filesystem;

// A media folder holding the file, listed in File2 with the file selected.
void selectMediaFile(fakes::TestApp& t, const std::string& name) {
    // The file is written before setFolder so that the listing contains it.
    const fs::path media = t.dir.path() / "media";
    t.dir.write("media/" + name, "x");
    t.app.File2.setFolder(media.string());
    for (int i = 0; i < t.app.File2.count(); ++i) {
        if (t.app.File2.entry(i) == name) t.app.File2.setSelectionIndex(i);
    }
    // In a helper, a failed ASSERT leaves the helper and marks the test as failed; the calling
    // test still runs on.
    ASSERT_EQ(t.app.File2.selectedName(), name);
}

TEST(ChannelClick, OnlyTheChannelsOwnPlaceholderIsUnassigned) {
    struct Case {
        int channel;
        std::string text;
        bool plays;
    };
    // The comparison is exact: "CH.1" differs in case, "ch.12 " in a trailing blank and "ch.010"
    // in a zero, so they count as file names. So does "ch.1" on channel 2, and even an empty text.
    const Case cases[] = {
        {1, "ch.1", false},   {20, "ch.20", false}, {1, "CH.1", true},
        {2, "ch.1", true},    {3, "ch.7", true},    {12, "ch.12 ", true},
        {10, "ch.010", true}, {1, "", true},        {5, "/m/a b.mpg", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        SCOPED_TRACE(c.text);
        fakes::TestApp t;
        // A queue entry and a position that no channel click may change; both are checked at the
        // end for playing and silent channels alike.
        t.app.store.List1.append("/q/0.mpg");
        t.app.PlayIndex = 3;
        channels::setChannelText(t.app, c.channel, c.text);

        app::onClick(t.app, t.playback, labelControl(c.channel));

        if (c.plays) {
            // The whole call list is compared, so a stop or a second assignment would fail here.
            EXPECT_EQ(t.player.calls, std::vector<std::string>{"setFileName " + c.text});
            EXPECT_EQ(t.app.form1.caption(labelControl(26)), c.text);
            EXPECT_EQ(t.app.form1.caption(labelControl(43)), "Channel Playing Mode");
            // The marker holds the channel number, and label 50 shows it as "ch.<n>"; 0 means no
            // channel has been played.
            EXPECT_EQ(t.app.channelMarker(), c.channel);
            EXPECT_EQ(t.app.form1.caption(labelControl(50)), "ch." + std::to_string(c.channel));
            EXPECT_TRUE(t.app.form1.visible(labelControl(42)));
        } else {
            EXPECT_TRUE(t.player.calls.empty());
            EXPECT_EQ(t.app.form1.caption(labelControl(26)), "");
            EXPECT_EQ(t.app.form1.caption(labelControl(43)), "");
            EXPECT_EQ(t.app.channelMarker(), 0);
        }
        EXPECT_EQ(t.app.store.List1.entries(), std::vector<std::string>{"/q/0.mpg"});
        EXPECT_EQ(t.app.PlayIndex, 3);
    }
}

TEST(ChannelClick, NowPlayingIsWhatThePlayerReportsBack) {
    // A player that reports the name in its own form.
    struct ReportingPlayer : fakes::FakePlayer {
        // Brackets make the reported name differ from the assigned one, so the caption shows which
        // of the two was used.
        std::string fileName() const override { return "[" + name_ + "]"; }
    };
    fakes::TestApp t;
    ReportingPlayer player;
    // A state of its own is needed because t.app was built with the standard fake player.
    model::ProgramState a(t.services({.player = &player}), t.dir.path());
    channels::setChannelText(a, 7, "/m/a.mp3");
    channels::channelClick(a, 7);
    EXPECT_EQ(a.form1.caption(labelControl(26)), "[/m/a.mp3]");
}

TEST(ChannelClick, ReplacesWhatPlaysWithoutStoppingIt) {
    fakes::TestApp t;
    channels::setChannelText(t.app, 1, "/m/a.mpg");
    channels::setChannelText(t.app, 2, "/m/b.mpg");
    app::onClick(t.app, t.playback, labelControl(1));
    app::onClick(t.app, t.playback, labelControl(2));
    // The second name follows the first directly, with no "setFileName Stop" between them.
    EXPECT_EQ(t.player.calls,
              (std::vector<std::string>{"setFileName /m/a.mpg", "setFileName /m/b.mpg"}));
    EXPECT_EQ(t.app.channelMarker(), 2);
}

TEST(ChannelDoubleClick, FillsAnUnassignedChannelWithoutPlaying) {
    fakes::TestApp t;
    selectMediaFile(t, "a tone.mp3");
    // Makes the later check of label 42 meaningful: it would show if the click or the double click
    // had switched the indicator on.
    t.app.setIndicator(false);  // as start-up leaves it
    app::onClick(t.app, t.playback, labelControl(3));
    app::onDblClick(t.app, t.playback, labelControl(3));
    // The click found the placeholder and did nothing; the double click then stored the full path,
    // folder included.
    EXPECT_EQ(channels::channelText(t.app, 3), (t.dir.path() / "media/a tone.mp3").string());
    EXPECT_TRUE(t.player.calls.empty());
    EXPECT_EQ(t.app.form1.caption(labelControl(43)), "");
    EXPECT_FALSE(t.app.form1.visible(labelControl(42)));
}

TEST(ChannelDoubleClick, OnAnAssignedChannelPlaysTheOldFileThenReplacesIt) {
    fakes::TestApp t;
    selectMediaFile(t, "new.mpg");
    channels::setChannelText(t.app, 4, "/m/old.mpg");
    app::onClick(t.app, t.playback, labelControl(4));
    app::onDblClick(t.app, t.playback, labelControl(4));
    // The click runs first and plays the text the channel still holds. The double click then
    // replaces the text without touching the player, so old.mpg stays in the now-playing caption.
    EXPECT_EQ(t.player.assigned(), std::vector<std::string>{"/m/old.mpg"});
    EXPECT_EQ(t.app.form1.caption(labelControl(26)), "/m/old.mpg");
    EXPECT_EQ(channels::channelText(t.app, 4), (t.dir.path() / "media/new.mpg").string());
}

TEST(ChannelDoubleClick, WithNothingSelectedOnlyTheClickActs) {
    // No file is selected in File2, so the double click has nothing to store and the channel keeps
    // its text.
    fakes::TestApp t;
    channels::setChannelText(t.app, 6, "/m/old.mpg");
    app::onClick(t.app, t.playback, labelControl(6));
    app::onDblClick(t.app, t.playback, labelControl(6));
    EXPECT_EQ(channels::channelText(t.app, 6), "/m/old.mpg");
    EXPECT_EQ(t.player.assigned(), std::vector<std::string>{"/m/old.mpg"});
}

TEST(Reset, SingleClickOnlyAnnouncesTheDoubleClick) {
    fakes::TestApp t;
    channels::setChannelText(t.app, 1, "/m/a.mpg");
    app::onClick(t.app, t.playback, labelControl(44));
    // The caption itself asks for the second click; nothing is cleared yet.
    EXPECT_EQ(t.app.form1.caption(labelControl(44)), "Reset >Double Click!");
    EXPECT_EQ(channels::channelText(t.app, 1), "/m/a.mpg");
    EXPECT_TRUE(t.player.calls.empty());
}

TEST(Reset, DoubleClickStopsByNameAndClearsTheBoardButNotTheMarkerOrQueue) {
    fakes::TestApp t;
    for (int n = 1; n <= channels::kChannelCount; ++n) {
        channels::setChannelText(t.app, n, "/m/" + std::to_string(n) + ".mpg");
    }
    // Gives Reset something to end: a playing file, a mode, the indicator and the marker on
    // channel 5.
    app::onClick(t.app, t.playback, labelControl(5));
    t.app.store.List1.append("/q/0.mpg");
    t.app.PlayIndex = 2;
    // Drops the call made by channel 5, so the list below holds what Reset did.
    t.player.calls.clear();

    app::onClick(t.app, t.playback, labelControl(44));
    app::onDblClick(t.app, t.playback, labelControl(44));

    // Playing is ended by assigning the name "Stop", and the player keeps that as its file name.
    EXPECT_EQ(t.player.calls, std::vector<std::string>{"setFileName Stop"});
    EXPECT_EQ(t.player.fileName(), "Stop");
    for (int n = 1; n <= channels::kChannelCount; ++n) {
        EXPECT_EQ(channels::channelText(t.app, n), "ch." + std::to_string(n));
    }
    EXPECT_EQ(t.app.form1.caption(labelControl(26)), "");
    EXPECT_EQ(t.app.form1.caption(labelControl(43)), "");
    EXPECT_EQ(t.app.mode(), model::Mode::None);
    EXPECT_FALSE(t.app.form1.visible(labelControl(42)));
    // The single click had changed this caption to its double-click prompt; carrying out the reset
    // puts it back.
    EXPECT_EQ(t.app.form1.caption(labelControl(44)), "Reset");
    // The marker survives the reset and still names the last channel played.
    EXPECT_EQ(t.app.form1.caption(labelControl(50)), "ch.5");
    EXPECT_EQ(t.app.store.List1.entries(), std::vector<std::string>{"/q/0.mpg"});
    EXPECT_EQ(t.app.PlayIndex, 2);
}

}  // namespace
