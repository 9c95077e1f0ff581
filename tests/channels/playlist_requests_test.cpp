// Play-list Load, Save and Delete while the data folder answers late, or not at all: the
// requests wait on the pool, their answers change the channels and the list then, and a
// refused or overdue request tells the user as a failed one does.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/events.h"
#include "channels/channel_board.h"
#include "channels/playlist_files.h"
#include "fakes/fakes.h"
#include "platform/blocking_pool.h"

namespace {

using model::Control;
using model::labelControl;
namespace fs = std::filesystem;

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename());
    return names;
}

channels::ChannelTexts numbered(const std::string& prefix) {
    channels::ChannelTexts out;
    for (int n = 1; n <= 20; ++n) out[n - 1] = prefix + std::to_string(n) + ".mpg";
    return out;
}

// A data folder holding x.mlt, selected in the play-list list; from here on every request
// to the data folder waits for the test.
struct Slow {
    Slow() {
        fs::create_directory(data);
        t.dir.write("mpdata/x.mlt", channels::formatPlaylist(numbered("/old/")));
        t.app.File1.setFolder(data.string());
        t.app.File1.setSelectionIndex(0);
        fill(numbered("/board/"));
        t.pool.hold = true;
    }
    void fill(const channels::ChannelTexts& texts) {
        for (int n = 1; n <= 20; ++n) channels::setChannelText(t.app, n, texts[n - 1]);
    }
    channels::ChannelTexts texts() const {
        channels::ChannelTexts out;
        for (int n = 1; n <= 20; ++n) out[n - 1] = channels::channelText(t.app, n);
        return out;
    }
    void click(int label) { app::onClick(t.app, t.playback, labelControl(label)); }
    void save(const std::string& name) {
        t.app.form1.setCaption(Control::Text1, name);
        click(30);
    }

    fakes::TestApp t;
    fs::path data = t.dir.path() / "mpdata";
    std::string x = (data / "x.mlt").string();
};

TEST(PlaylistRequests, ALoadSetsTheChannelsOnlyWhenItsBytesArrive) {
    Slow s;
    s.click(31);
    EXPECT_EQ(s.t.pool.waiting(), std::vector<std::string>{s.x});
    EXPECT_EQ(s.texts(), numbered("/board/"));
    ASSERT_TRUE(s.t.pool.finishOldest());
    EXPECT_EQ(s.texts(), numbered("/old/"));
    EXPECT_TRUE(s.t.messages.shown.empty());
}

TEST(PlaylistRequests, ASaveThenALoadOfTheSameNameGoOneLaneInTheirOrder) {
    Slow s;
    s.save("x");
    s.fill(numbered("/other/"));
    s.click(31);
    ASSERT_EQ(s.t.pool.held.size(), 2u);
    EXPECT_EQ(s.t.pool.held[0].lane, s.t.pool.held[1].lane);
    EXPECT_FALSE(s.t.pool.held[0].lane.empty());
    s.t.pool.finishAll();
    EXPECT_EQ(s.texts(), numbered("/board/"));
    EXPECT_TRUE(s.t.messages.shown.empty());
}

TEST(PlaylistRequests, OnlyTheNewestLoadSetsTheChannels) {
    Slow s;
    s.t.dir.write("mpdata/y.mlt", channels::formatPlaylist(numbered("/y/")));
    s.t.app.File1.refresh();
    s.t.app.File1.setSelectionIndex(1);
    app::onClick(s.t.app, s.t.playback, Control::File1);  // y
    s.t.app.File1.setSelectionIndex(0);
    app::onClick(s.t.app, s.t.playback, Control::File1);  // x, by arrow key
    s.t.pool.finishAll();
    EXPECT_EQ(s.texts(), numbered("/old/"));
}

// A request refused at once, as when every worker is stuck in the folder: the same box as
// a failed request, and nothing changed.
TEST(PlaylistRequests, ARefusedRequestTellsTheUserAndChangesNothing) {
    struct Row {
        int label;
        const char* told;
    };
    for (const Row row : {Row{30, "could not be saved"}, Row{31, "could not be loaded"},
                          Row{33, "could not be deleted"}}) {
        SCOPED_TRACE(row.told);
        Slow s;
        s.t.app.form1.setCaption(Control::Text1, "x");
        s.click(row.label);
        ASSERT_TRUE(s.t.pool.refuseOldest());
        ASSERT_EQ(s.t.messages.shown.size(), 1u);
        EXPECT_EQ(s.t.messages.shown[0].title, "Play list");
        const std::string& text = s.t.messages.shown[0].text;
        EXPECT_NE(text.find(row.told), std::string::npos) << text;
        EXPECT_NE(text.find(platform::notAnswering(s.data.string())), std::string::npos) << text;
        EXPECT_EQ(s.texts(), numbered("/board/"));
        EXPECT_EQ(fakes::readFile(s.data / "x.mlt"), channels::formatPlaylist(numbered("/old/")));
        s.t.scheduler.runAll();  // a bound still armed would tell again
        EXPECT_EQ(s.t.messages.shown.size(), 1u);
    }
}

// A save still on its way at the bound is given up: the user is told then, and when the
// write at last gets through it leaves the old file whole and no temporary file.
TEST(PlaylistRequests, ASaveOverItsBoundLeavesTheOldFileAndIsReportedOnce) {
    Slow s;
    s.save("x");
    ASSERT_EQ(s.t.scheduler.pending.size(), 1u);
    EXPECT_EQ(s.t.scheduler.pending[0].ms, 5000);
    s.t.scheduler.runAll();
    ASSERT_EQ(s.t.messages.shown.size(), 1u);
    EXPECT_NE(s.t.messages.shown[0].text.find("could not be saved"), std::string::npos);
    EXPECT_NE(s.t.messages.shown[0].text.find(platform::notAnswering(s.data.string())),
              std::string::npos);

    ASSERT_TRUE(s.t.pool.finishOldest());  // the folder answers again
    EXPECT_EQ(fakes::readFile(s.data / "x.mlt"), channels::formatPlaylist(numbered("/old/")));
    EXPECT_EQ(namesIn(s.data), std::set<std::string>{"x.mlt"});
    EXPECT_EQ(s.t.messages.shown.size(), 1u);
}

TEST(PlaylistRequests, ASaveInTimeDisarmsItsBound) {
    Slow s;
    s.save("x");
    ASSERT_TRUE(s.t.pool.finishOldest());
    EXPECT_TRUE(s.t.scheduler.pending.empty());
    EXPECT_EQ(fakes::readFile(s.data / "x.mlt"), channels::formatPlaylist(numbered("/board/")));
    EXPECT_TRUE(s.t.messages.shown.empty());
}

TEST(PlaylistRequests, ADeleteReReadsTheListWhenItIsDone) {
    Slow s;
    s.click(33);
    EXPECT_TRUE(fs::exists(s.data / "x.mlt"));
    EXPECT_EQ(s.t.app.File1.count(), 1);
    ASSERT_TRUE(s.t.pool.finishOldest());
    EXPECT_FALSE(fs::exists(s.data / "x.mlt"));
    EXPECT_EQ(s.t.app.File1.count(), 0);
}

}  // namespace
