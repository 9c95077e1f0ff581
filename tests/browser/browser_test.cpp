#include "browser/browser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "app/events.h"
#include "fakes/fakes.h"

namespace {

namespace fs = std::filesystem;
using model::Control;
using model::labelControl;
using Names = std::vector<std::string>;

// Points $HOME elsewhere for the guard's lifetime.
class HomeSetTo {
  public:
    explicit HomeSetTo(const std::string& home) {
        // Copied into a string at once, because the pointer from getenv may no longer be valid
        // after setenv changes the variable.
        if (const char* old = std::getenv("HOME")) saved_ = old;
        ::setenv("HOME", home.c_str(), 1);
    }
    // A variable that was not set before is removed again and not left as an empty string, since
    // the two are different to a reader of the environment.
    ~HomeSetTo() {
        if (saved_)
            ::setenv("HOME", saved_->c_str(), 1);
        else
            ::unsetenv("HOME");
    }
    // A copy would restore $HOME a second time, perhaps after another guard had changed it.
    HomeSetTo(const HomeSetTo&) = delete;
    HomeSetTo& operator=(const HomeSetTo&) = delete;

  private:
    // Empty when $HOME was not set at construction, which differs from a $HOME set to an empty
    // string.
    std::optional<std::string> saved_;
};

TEST(Browser, StartsOnTheWorkingFolderAndItsDrive) {
    // The home folder is a drive: the working folder itself, or the folder above it. The
    // drive chosen is the one that holds the working folder most closely, not "/".
    for (const bool homeAbove : {false, true}) {
        SCOPED_TRACE(homeAbove ? "home above the working folder" : "home is the working folder");
        fakes::TestApp t;
        // Written out of order and with a wav file: the list comes back sorted, and without the
        // wav because no switch files exist and a first start lists only the mpg and mp3 here.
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
    // Numbers in names sort by value, so 2 comes before 10; a plain text sort would put "10.mp3"
    // first.
    EXPECT_EQ(t.app.File2.entries(), (Names{"2.mp3", "10.mp3"}));

    // Opening a folder that does not exist still moves the media list to that path and leaves it
    // empty. The fall back to a drive's root belongs to a drive change, not to this event.
    app::onDirOpen(t.app, music + "/vanished");
    EXPECT_EQ(t.app.File2.folder(), music + "/vanished");
    EXPECT_EQ(t.app.File2.count(), 0);
}

// Each drive keeps its last folder for the run: the working folder for its own drive,
// the root for a drive not visited yet.
TEST(Browser, ADriveChangeGoesBackToThatDrivesLastFolder) {
    fakes::TempDir home;
    home.write("h.mpg", "");
    home.write("sub/s.mp3", "");
    fakes::TestApp t;
    t.dir.write("w.mpg", "");
    {
        const HomeSetTo h(home.path().string());
        ASSERT_TRUE(t.start());
    }
    const std::string wf = t.dir.path().string();
    const std::string h = home.path().string();
    const auto& drives = t.app.Drive1.drives();
    const auto it = std::find(drives.begin(), drives.end(), h);
    ASSERT_NE(it, drives.end());
    const int homeDrive = static_cast<int>(it - drives.begin());
    const int workDrive = t.app.Drive1.current();
    ASSERT_NE(workDrive, homeDrive) << "the working folder must not lie in the home folder";

    auto folders = [&] { return Names{t.app.Dir1.folder(), t.app.File2.folder()}; };
    const auto before = t.app.File2.entriesRevision();
    app::onDriveChange(t.app, homeDrive);
    EXPECT_EQ(folders(), (Names{h, h}));
    EXPECT_EQ(t.app.File2.entries(), Names{"h.mpg"});
    // The whole chain, with one read: emptied as the folder is left, then its listing.
    EXPECT_EQ(t.app.File2.entriesRevision(), before + 2);

    app::onDirOpen(t.app, h + "/sub");
    app::onDriveChange(t.app, workDrive);
    EXPECT_EQ(folders(), (Names{wf, wf}));
    EXPECT_EQ(t.app.File2.entries(), Names{"w.mpg"});
    app::onDriveChange(t.app, homeDrive);
    EXPECT_EQ(folders(), (Names{h + "/sub", h + "/sub"}));
    EXPECT_EQ(t.app.Drive1.current(), homeDrive);

    // The drive already chosen: nothing moves, nothing is re-read.
    const auto shown = t.app.File2.entriesRevision();
    const auto dirs = t.app.Dir1.revision();
    app::onDriveChange(t.app, homeDrive);
    EXPECT_EQ(folders(), (Names{h + "/sub", h + "/sub"}));
    EXPECT_EQ(t.app.File2.entriesRevision(), shown);
    EXPECT_EQ(t.app.Dir1.revision(), dirs);
    EXPECT_TRUE(t.player.calls.empty());
}

// Walking up out of a drive's folders puts the drive list on the drive that holds the
// folder, and that drive remembers it.
TEST(Browser, TheDriveListFollowsTheFolderAndAVanishedFolderFallsBackToTheRoot) {
    fakes::TempDir home;
    home.write("gone/g.mpg", "");
    fakes::TestApp t;
    {
        const HomeSetTo h(home.path().string());
        ASSERT_TRUE(t.start());
    }
    const std::string h = home.path().string();
    const auto& drives = t.app.Drive1.drives();
    const int homeDrive =
        static_cast<int>(std::find(drives.begin(), drives.end(), h) - drives.begin());
    const int workDrive = t.app.Drive1.current();
    app::onDriveChange(t.app, homeDrive);
    // The parent of the home folder lies outside the home drive, so opening it must move the drive
    // list off that drive although no drive was chosen.
    const std::string above = fs::path(h).parent_path().string();
    app::onDirOpen(t.app, above);
    EXPECT_EQ(t.app.Drive1.current(), t.app.Drive1.driveFor(above));
    EXPECT_NE(t.app.Drive1.current(), homeDrive);

    // Reached by opening the folder directly, which both selects the home drive and makes this the
    // folder it remembers.
    app::onDirOpen(t.app, h + "/gone");
    EXPECT_EQ(t.app.Drive1.current(), homeDrive);
    app::onDriveChange(t.app, workDrive);
    // Removed while the other drive is current, so the remembered path is out of date only when
    // the home drive is chosen again. That choice must then land on the drive's root, h.
    fs::remove_all(h + "/gone");
    app::onDriveChange(t.app, homeDrive);
    EXPECT_EQ(t.app.Dir1.folder(), h);
}

TEST(Browser, AFileClickPlaysTheSelectedFileAndLeavesTheQueue) {
    fakes::TestApp t;
    for (const char* n : {"1.mpg", "2.mpg", "10.mpg"}) t.dir.write(n, "");
    ASSERT_TRUE(t.start());
    // The queue, index, marker and mode get values unlike those after a start, so that a click
    // which reset any of them would be noticed. Only the mode is meant to change.
    t.app.store.List1.append("/q/one.mpg");
    t.app.store.List1.append("/q/two.mpg");
    t.app.PlayIndex = 1;
    t.app.setChannelMarker(4);
    t.app.setMode(model::Mode::All);

    // The click carries no file of its own: it plays whatever is selected at that moment, so the
    // selection is set first. Index 2 is 10.mpg, since the list runs 1, 2, 10.
    t.app.File2.setSelectionIndex(2);
    app::onClick(t.app, t.playback, Control::File2);
    const std::string path = (t.dir.path() / "10.mpg").string();
    // The whole record of calls: the player is stopped before it is given the new file, and
    // nothing else is asked of it.
    EXPECT_EQ(t.player.calls, (Names{"stop", "setFileName " + path}));
    EXPECT_EQ(t.app.form1.caption(labelControl(26)), path);
    EXPECT_EQ(t.app.mode(), model::Mode::FileList);
    EXPECT_EQ(t.app.form1.caption(labelControl(43)), "File List Playing Mode");
    EXPECT_TRUE(t.app.form1.visible(labelControl(42)));
    EXPECT_EQ(t.app.store.List1.entries(), (Names{"/q/one.mpg", "/q/two.mpg"}));
    EXPECT_EQ(t.app.PlayIndex, 1);
    EXPECT_EQ(t.app.channelMarker(), 4);
}

TEST(Browser, AFileClickWithNothingSelectedDoesNothing) {
    fakes::TestApp t;
    ASSERT_TRUE(t.start());
    // With no files in the folder there can be no selected one, which is the case the click has to
    // ignore.
    ASSERT_EQ(t.app.File2.count(), 0);
    app::onClick(t.app, t.playback, Control::File2);
    EXPECT_TRUE(t.player.calls.empty());
    EXPECT_EQ(t.app.mode(), model::Mode::None);
    EXPECT_FALSE(t.app.form1.visible(labelControl(42)));
}

}  // namespace
