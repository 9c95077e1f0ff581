// The browser's lists while their folders are being read: the folder list keeps what it
// shows until the newest listing asked for arrives, the media file list shows nothing of
// the folder left behind, and the folder queue buttons wait for the listing of the folder
// open when they were clicked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "app/events.h"
#include "browser/browser.h"
#include "fakes/fakes.h"

namespace {

using model::labelControl;
using Names = std::vector<std::string>;

// A started program on a working folder with "a.mpg" and the folders "one" and "two";
// from here on every read waits for the test.
struct Held {
    Held() {
        t.dir.write("a.mpg", "");
        t.dir.write("one/1.mpg", "");
        t.dir.write("one/sub/x.mpg", "");
        t.dir.write("two/2.mp3", "");
        t.dir.write("two/3.mp3", "");
        EXPECT_TRUE(t.start());
        t.folders.hold = true;
    }
    std::string path(const std::string& name) const { return (t.dir.path() / name).string(); }
    Names shown() const { return {t.app.Dir1.folder(), t.app.File2.folder()}; }
    Names subfolders() const {
        Names out;
        for (const auto& item : t.app.Dir1.items())
            if (item.depth > 0 && item.path.size() > t.app.Dir1.folder().size())
                out.push_back(item.name);
        return out;
    }
    fakes::TestApp t;
};

TEST(FolderReads, TheMediaListShowsNothingOfTheFolderLeftUntilTheNextListingArrives) {
    Held h;
    const std::string wf = h.t.dir.path().string(), one = h.path("one");
    const auto dirs = h.t.app.Dir1.revision();
    h.t.app.File2.setSelectionIndex(0);

    app::onDirOpen(h.t.app, one);
    EXPECT_EQ(h.t.folders.waiting(), Names{one});
    EXPECT_EQ(h.t.app.Dir1.folder(), wf);
    EXPECT_EQ(h.t.app.Dir1.revision(), dirs);
    EXPECT_TRUE(h.t.app.File2.entries().empty());
    EXPECT_EQ(h.t.app.File2.selectionIndex(), -1);
    // A switch clicked meanwhile reads nothing of the folder left behind.
    h.t.app.setChecked(3, true);
    EXPECT_EQ(h.t.folders.waiting(), Names{one});
    // No click can take a file of it.
    app::onClick(h.t.app, h.t.playback, model::Control::File2);
    app::onDblClick(h.t.app, h.t.playback, labelControl(1));
    EXPECT_EQ(h.t.app.form1.caption(labelControl(1)), "ch.1");

    // The folder list moves first; the media file list follows with its own read.
    ASSERT_TRUE(h.t.folders.finish(one));
    EXPECT_EQ(h.shown(), (Names{one, one}));
    EXPECT_EQ(h.subfolders(), Names{"sub"});
    EXPECT_TRUE(h.t.app.File2.reading());
    EXPECT_TRUE(h.t.app.File2.entries().empty());

    ASSERT_TRUE(h.t.folders.finish(one));
    EXPECT_EQ(h.t.app.File2.entries(), Names{"1.mpg"});
    EXPECT_EQ(h.t.app.File2.selectionIndex(), -1);  // another folder's selection
    EXPECT_TRUE(h.t.folders.held.empty());
    EXPECT_TRUE(h.t.player.calls.empty());
}

// A move that ends where the folder list stands brings the media file list back.
TEST(FolderReads, AMoveThatEndsWhereTheListStandsShowsItsFilesAgain) {
    Held h;
    const std::string wf = h.t.dir.path().string();
    h.t.dir.write("gone/g.mpg", "");
    // The drive's last folder is gone by the time it is read: back to the drive's root,
    // here the folder shown.
    h.t.app.setDirFolder(h.path("gone"), wf);
    EXPECT_TRUE(h.t.app.File2.entries().empty());
    platform::Listing gone;  // no folder at all
    ASSERT_TRUE(h.t.folders.finish(h.path("gone"), gone));
    EXPECT_EQ(h.t.app.Dir1.folder(), wf);
    h.t.folders.finishAll();
    EXPECT_EQ(h.shown(), (Names{wf, wf}));
    EXPECT_EQ(h.t.app.File2.entries(), Names{"a.mpg"});
}

// Only the newest request is shown, whichever order the listings come back in; the one
// never answered (a dead mount) holds up nothing.
TEST(FolderReads, ANewerRequestSupersedesAnOlderOne) {
    struct Row {
        const char* what;
        Names finishOrder;  // of the folder list's reads
    };
    const Row rows[] = {
        {"older first", {"one", "two"}},
        {"newer first", {"two", "one"}},
        {"the older never answers", {"two"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Held h;
        app::onDirOpen(h.t.app, h.path("one"));
        app::onDirOpen(h.t.app, h.path("two"));
        for (const std::string& name : row.finishOrder)
            ASSERT_TRUE(h.t.folders.finish(h.path(name)));
        EXPECT_EQ(h.t.app.Dir1.folder(), h.path("two"));
        // The media file list's read follows the folder list's.
        ASSERT_TRUE(h.t.folders.finish(h.path("two")));
        EXPECT_EQ(h.shown(), (Names{h.path("two"), h.path("two")}));
        EXPECT_EQ(h.t.app.File2.entries(), (Names{"2.mp3", "3.mp3"}));
        EXPECT_TRUE(h.subfolders().empty());
        h.t.folders.finishAll();  // the one never answered, at last: stale
        EXPECT_EQ(h.shown(), (Names{h.path("two"), h.path("two")}));
    }
}

TEST(FolderReads, BackToTheFolderShownGivesUpTheMoveStillWaiting) {
    Held h;
    const std::string wf = h.t.dir.path().string();
    app::onDirOpen(h.t.app, h.path("one"));
    app::onDirOpen(h.t.app, wf);
    EXPECT_FALSE(h.t.app.Dir1.reading());
    h.t.folders.finishAll();
    EXPECT_EQ(h.shown(), (Names{wf, wf}));
    EXPECT_EQ(h.t.app.File2.entries(), Names{"a.mpg"});
}

// A type switch clicked while the folder is read: the listing shown is the one with the
// newest pattern.
TEST(FolderReads, APatternChangedDuringTheReadIsTheOneShown) {
    Held h;
    const std::string two = h.path("two");
    app::onDirOpen(h.t.app, two);
    ASSERT_TRUE(h.t.folders.finish(two));
    h.t.app.setChecked(2, false);          // mp3 off, while "two" is still being read
    ASSERT_TRUE(h.t.folders.finish(two));  // the read with mp3 on: stale
    EXPECT_TRUE(h.t.app.File2.entries().empty());
    EXPECT_TRUE(h.t.app.File2.reading());
    ASSERT_TRUE(h.t.folders.finish(two));
    EXPECT_EQ(h.t.app.File2.folder(), two);
    EXPECT_TRUE(h.t.app.File2.entries().empty());
}

// "Play All Folder" and "Play Shuffle Folder" clicked while the media file list is read
// act on the listing once it is there, as if clicked then.
TEST(FolderReads, AFolderQueueButtonWaitsForTheListing) {
    for (const int button : {46, 47}) {
        SCOPED_TRACE(button);
        Held h;
        const std::string two = h.path("two");
        h.t.random.values = {0.9f, 0.1f, 0.5f};
        app::onDirOpen(h.t.app, two);
        app::onClick(h.t.app, h.t.playback, labelControl(button));
        EXPECT_TRUE(h.t.player.calls.empty());
        EXPECT_EQ(h.t.app.mode(), model::Mode::None);
        ASSERT_TRUE(h.t.folders.finish(two));
        EXPECT_TRUE(h.t.player.calls.empty());  // the media file list still reads
        ASSERT_TRUE(h.t.folders.finish(two));
        h.t.scheduler.runAll();  // the shuffle's own pause
        Names queued = h.t.app.store.List1.entries();
        std::sort(queued.begin(), queued.end());
        EXPECT_EQ(queued, (Names{two + "/2.mp3", two + "/3.mp3"}));
        EXPECT_EQ(h.t.app.mode(),
                  button == 46 ? model::Mode::FolderAll : model::Mode::FolderShuffle);
        EXPECT_EQ(h.t.player.assigned().size(), 1u);
    }
}

// What happens to a waiting button when the user does more before the listing arrives.
TEST(FolderReads, AWaitingButtonAndTheClicksAfterIt) {
    struct Row {
        const char* what;
        std::function<void(Held&)> meanwhile;
        bool queued;  // whether the folder queue is built when the listing arrives
    };
    const Row rows[] = {
        {"Stop cancels it", [](Held& h) { app::onClick(h.t.app, h.t.playback, labelControl(35)); },
         false},
        {"a display size leaves it",
         [](Held& h) { app::onClick(h.t.app, h.t.playback, labelControl(22)); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Held h;
        app::onDirOpen(h.t.app, h.path("two"));
        app::onClick(h.t.app, h.t.playback, labelControl(46));
        row.meanwhile(h);
        while (!h.t.folders.held.empty()) h.t.folders.finishAll();
        EXPECT_EQ(h.t.app.File2.folder(), h.path("two"));
        if (row.queued) {
            EXPECT_EQ(h.t.app.mode(), model::Mode::FolderAll);
            EXPECT_EQ(h.t.app.store.List1.entries(),
                      (Names{h.path("two/2.mp3"), h.path("two/3.mp3")}));
        } else {
            EXPECT_NE(h.t.app.mode(), model::Mode::FolderAll);
            EXPECT_EQ(h.t.app.store.List1.count(), 0);
        }
        EXPECT_FALSE(h.t.app.waitingClick);
    }
}

// A folder queue button acts on the folder open when it was clicked, though another folder
// is opened before that folder's listing arrives, whichever listing comes first.
TEST(FolderReads, AWaitingButtonActsOnTheFolderOpenWhenItWasClicked) {
    struct Row {
        const char* what;
        int button;
        std::function<void(Held&)> clickThenOpen;
        Names finishOrder;  // after the click and the open; then every read left
    };
    const auto clickWhileTheFolderListReads = [](int button) {
        return [button](Held& h) {
            app::onDirOpen(h.t.app, h.path("two"));
            app::onClick(h.t.app, h.t.playback, labelControl(button));
            app::onDirOpen(h.t.app, h.path("one"));
        };
    };
    const auto clickWhileTheMediaListReads = [](int button) {
        return [button](Held& h) {
            app::onDirOpen(h.t.app, h.path("two"));
            ASSERT_TRUE(h.t.folders.finish(h.path("two")));  // the folder list moved
            app::onClick(h.t.app, h.t.playback, labelControl(button));
            app::onDirOpen(h.t.app, h.path("one"));
        };
    };
    const Row rows[] = {
        {"its own listing first", 46, clickWhileTheFolderListReads(46), {"two"}},
        {"the other folder's listings first",
         46,
         clickWhileTheFolderListReads(46),
         {"one", "one", "two"}},
        {"clicked once the folder list moved", 46, clickWhileTheMediaListReads(46), {}},
        {"shuffled", 47, clickWhileTheFolderListReads(47), {"one", "two"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Held h;
        h.t.random.values = {0.9f, 0.1f, 0.5f};
        row.clickThenOpen(h);
        EXPECT_TRUE(h.t.player.calls.empty());
        for (const std::string& name : row.finishOrder)
            ASSERT_TRUE(h.t.folders.finish(h.path(name)));
        while (!h.t.folders.held.empty()) h.t.folders.finishAll();
        h.t.scheduler.runAll();  // the shuffle's own pause
        EXPECT_EQ(h.shown(), (Names{h.path("one"), h.path("one")}));
        EXPECT_EQ(h.t.app.File2.entries(), Names{"1.mpg"});
        Names queued = h.t.app.store.List1.entries();
        std::sort(queued.begin(), queued.end());
        EXPECT_EQ(queued, (Names{h.path("two/2.mp3"), h.path("two/3.mp3")}));
        EXPECT_EQ(h.t.app.mode(),
                  row.button == 46 ? model::Mode::FolderAll : model::Mode::FolderShuffle);
        ASSERT_EQ(h.t.player.assigned().size(), 1u);
        EXPECT_EQ(h.t.player.assigned()[0].rfind(h.path("two/"), 0), 0u);
        EXPECT_FALSE(h.t.app.waitingClick);
    }
}

TEST(FolderReads, AReadThatOutlivesItsListIsDropped) {
    fakes::FakeFolderReader reader;
    reader.hold = true;
    fakes::TempDir dir;
    dir.write("a.mpg", "");
    {
        model::FileList list("*.mpg", reader);
        list.setFolder(dir.path().string());
        EXPECT_TRUE(list.reading());
    }
    reader.finishAll();  // nothing to show it in: no harm done
    EXPECT_TRUE(reader.held.empty());
}

// The drive list read again when the mount table changes.
TEST(FolderReads, ADriveThatVanishesWhileShownMovesTheListsToTheRoot) {
    fakes::TempDir stick;
    stick.write("s.mpg", "");
    Held h;
    const std::string s = stick.path().string();
    const std::string wf = h.t.dir.path().string();
    auto drives = [](Names names) {
        platform::Listing l;
        l.isFolder = true;
        l.names = std::move(names);
        return l;
    };
    // A volume appears; the one shown stays chosen.
    const Names before = h.t.app.Drive1.drives();
    app::onMountsChanged(h.t.app);
    Names after = before;
    after.push_back(s);
    ASSERT_TRUE(h.t.folders.finish("drives", drives(after)));
    EXPECT_EQ(h.t.app.Drive1.drives(), after);
    EXPECT_EQ(h.t.app.Drive1.currentDrive(),
              before[static_cast<std::size_t>(h.t.app.Drive1.current())]);
    EXPECT_EQ(h.shown(), (Names{wf, wf}));

    app::onDriveChange(h.t.app, static_cast<int>(after.size()) - 1);
    h.t.folders.finishAll();
    h.t.folders.finishAll();
    EXPECT_EQ(h.shown(), (Names{s, s}));
    EXPECT_EQ(h.t.app.File2.entries(), Names{"s.mpg"});

    // It goes away while shown.
    app::onMountsChanged(h.t.app);
    ASSERT_TRUE(h.t.folders.finish("drives", drives(before)));
    EXPECT_EQ(h.t.app.Drive1.drives(), before);
    EXPECT_EQ(h.t.app.Drive1.current(), 0);
    h.t.folders.finishAll();
    h.t.folders.finishAll();
    EXPECT_EQ(h.shown(), (Names{"/", "/"}));
    EXPECT_EQ(h.t.app.Drive1.current(), 0);
}

}  // namespace
