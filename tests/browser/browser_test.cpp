#include "browser/browser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "app/events.h"
#include "fakes/fakes.h"

namespace {

namespace fs = std::filesystem;
using app::Ctl;
using app::label;
using Names = std::vector<std::string>;

// Points $HOME elsewhere for the guard's lifetime.
class HomeSetTo {
  public:
    explicit HomeSetTo(const std::string& home) {
        if (const char* old = std::getenv("HOME")) saved_ = old;
        ::setenv("HOME", home.c_str(), 1);
    }
    ~HomeSetTo() {
        if (saved_)
            ::setenv("HOME", saved_->c_str(), 1);
        else
            ::unsetenv("HOME");
    }
    HomeSetTo(const HomeSetTo&) = delete;
    HomeSetTo& operator=(const HomeSetTo&) = delete;

  private:
    std::optional<std::string> saved_;
};

TEST(Browser, StartsOnTheWorkingFolderAndItsDrive) {
    // The home folder is a drive: the working folder itself, or the folder above it. The
    // drive chosen is the one that holds the working folder most closely, not "/".
    for (const bool homeAbove : {false, true}) {
        SCOPED_TRACE(homeAbove ? "home above the working folder" : "home is the working folder");
        fakes::TestApp t;
        for (const char* n : {"b.mp3", "a.mpg", "c.wav"}) t.dir.write(n, "");
        const std::string wf = t.dir.path().string();
        const std::string home = homeAbove ? t.dir.path().parent_path().string() : wf;
        {
            const HomeSetTo h(home);
            ASSERT_TRUE(t.start());
        }
        EXPECT_EQ(t.app.Dir1.folder(), wf);
        EXPECT_EQ(t.app.File2.folder(), wf);
        EXPECT_EQ(t.app.File2.entries(), (Names{"a.mpg", "b.mp3"}));
        ASSERT_FALSE(t.app.Dir1.items().empty());
        EXPECT_EQ(t.app.Drive1.currentDrive(), home);
        EXPECT_TRUE(t.player.calls.empty());
    }
}

TEST(Browser, OpeningAFolderMovesTheMediaListWithIt) {
    fakes::TestApp t;
    t.dir.write("music/2.mp3", "");
    t.dir.write("music/10.mp3", "");
    ASSERT_TRUE(t.start());
    const std::string music = (t.dir.path() / "music").string();
    app::onDirOpen(t.app, music);
    EXPECT_EQ(t.app.Dir1.folder(), music);
    EXPECT_EQ(t.app.File2.folder(), music);
    EXPECT_EQ(t.app.File2.entries(), (Names{"2.mp3", "10.mp3"}));

    app::onDirOpen(t.app, music + "/vanished");
    EXPECT_EQ(t.app.File2.folder(), music + "/vanished");
    EXPECT_EQ(t.app.File2.count(), 0);
}

TEST(Browser, ADriveChangeRunsTheWholeChainOnce) {
    fakes::TempDir home;
    home.write("h.mpg", "");
    fakes::TestApp t;
    {
        const HomeSetTo h(home.path().string());
        ASSERT_TRUE(t.start());
    }
    const auto& drives = t.app.Drive1.drives();
    const auto it = std::find(drives.begin(), drives.end(), home.path().string());
    ASSERT_NE(it, drives.end());
    const auto before = t.app.File2.entriesRevision();
    app::onDriveChange(t.app, static_cast<int>(it - drives.begin()));
    EXPECT_EQ(t.app.Dir1.folder(), home.path().string());
    EXPECT_EQ(t.app.File2.folder(), home.path().string());
    EXPECT_EQ(t.app.File2.entries(), Names{"h.mpg"});
    EXPECT_EQ(t.app.File2.entriesRevision(), before + 1);

    app::onDriveChange(t.app, 0);
    EXPECT_EQ(t.app.Dir1.folder(), "/");
    EXPECT_EQ(t.app.File2.folder(), "/");
}

TEST(Browser, AFileClickPlaysTheSelectedFileAndLeavesTheQueue) {
    fakes::TestApp t;
    for (const char* n : {"1.mpg", "2.mpg", "10.mpg"}) t.dir.write(n, "");
    ASSERT_TRUE(t.start());
    t.app.store.List1.append("/q/one.mpg");
    t.app.store.List1.append("/q/two.mpg");
    t.app.PlayIndex = 1;
    t.app.setChannelMarker(4);
    t.app.setMode(app::Mode::All);

    t.app.File2.setSelectionIndex(2);
    app::onClick(t.app, Ctl::File2);
    const std::string path = (t.dir.path() / "10.mpg").string();
    EXPECT_EQ(t.player.calls, (Names{"stop", "setFileName " + path}));
    EXPECT_EQ(t.app.form1.caption(label(26)), path);
    EXPECT_EQ(t.app.mode(), app::Mode::FileList);
    EXPECT_EQ(t.app.form1.caption(label(43)), "File List Playing Mode");
    EXPECT_TRUE(t.app.form1.visible(label(42)));
    EXPECT_EQ(t.app.store.List1.entries(), (Names{"/q/one.mpg", "/q/two.mpg"}));
    EXPECT_EQ(t.app.PlayIndex, 1);
    EXPECT_EQ(t.app.channelMarker(), 4);
}

TEST(Browser, AFileClickWithNothingSelectedDoesNothing) {
    fakes::TestApp t;
    ASSERT_TRUE(t.start());
    ASSERT_EQ(t.app.File2.count(), 0);
    app::onClick(t.app, Ctl::File2);
    EXPECT_TRUE(t.player.calls.empty());
    EXPECT_EQ(t.app.mode(), app::Mode::None);
    EXPECT_FALSE(t.app.form1.visible(label(42)));
}

}  // namespace
