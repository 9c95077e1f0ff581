// Faults made with real files under a running program: the shown folder deleted, folders
// that cannot be read and names that are hard to carry. Each table row says what the user
// should see; none may crash, block or lose a file.
#include <gtest/gtest.h>

#include "reliability/fault_fixture.h"

namespace {

using namespace faults;

// The browser's folder deleted while it is shown.

struct VanishedRow {
    const char* what;
    std::function<void(Running&)> act;
    std::function<void(Running&, const std::string& dir)> check;
};

TEST(FaultShownFolder, DeletedWhileShown) {
    const VanishedRow rows[] = {
        {"Play All Folder: the shown names, each failing in turn, then a stop",
         [](Running& r) { app::onClick(r.a(), r.t.playback, labelControl(46)); },
         [](Running& r, const std::string& dir) {
             model::ProgramState& a = r.a();
             EXPECT_EQ(a.store.List1.entries(), (Texts{dir + "/a.mpg", dir + "/b.mp3"}));
             EXPECT_EQ(r.t.player.fileName(), dir + "/a.mpg");
             playback::playError(a, "Resource not found.");
             EXPECT_EQ(r.t.player.fileName(), dir + "/b.mp3");
             playback::playError(a, "Resource not found.");
             EXPECT_EQ(a.PlayIndex, 0);
             EXPECT_FALSE(a.form1.visible(labelControl(42)));
             EXPECT_EQ(r.t.player.assigned().size(), 2u);
         }},
        {"Play Shuffle Folder: the shown names in some order",
         [](Running& r) {
             app::onClick(r.a(), r.t.playback, labelControl(47));
             r.t.scheduler.runAll();
         },
         [](Running& r, const std::string& dir) {
             Texts q = r.a().store.List1.entries();
             std::sort(q.begin(), q.end());
             EXPECT_EQ(q, (Texts{dir + "/a.mpg", dir + "/b.mp3"}));
             EXPECT_EQ(r.a().mode(), model::Mode::FolderShuffle);
         }},
        {"a click on the stale selection hands its name to the player",
         [](Running& r) { app::onClick(r.a(), r.t.playback, Control::File2); },
         [](Running& r, const std::string& dir) {
             EXPECT_EQ(r.t.player.fileName(), dir + "/b.mp3");
             EXPECT_EQ(r.a().mode(), model::Mode::FileList);
         }},
        {"a channel double-click takes the stale selection",
         [](Running& r) { app::onDblClick(r.a(), r.t.playback, labelControl(3)); },
         [](Running& r, const std::string& dir) { EXPECT_EQ(r.channel(3), dir + "/b.mp3"); }},
        {"re-reading shows nothing, and a click then does nothing",
         [](Running& r) {
             r.a().Dir1.refresh();
             r.a().File2.refresh();
             app::onClick(r.a(), r.t.playback, Control::File2);
         },
         [](Running& r, const std::string&) {
             EXPECT_EQ(r.a().File2.count(), 0);
             EXPECT_EQ(r.a().File2.selectionIndex(), -1);
             EXPECT_TRUE(r.t.player.assigned().empty());
         }},
        {"the parent folder opens and lists what is left",
         [](Running& r) { app::onDirOpen(r.a(), r.t.dir.path().string()); },
         [](Running& r, const std::string&) {
             EXPECT_EQ(r.a().File2.entries(), (Texts{"top.mpg"}));
             for (const auto& item : r.a().Dir1.items()) EXPECT_NE(item.name, "media");
         }},
    };
    for (const VanishedRow& row : rows) {
        SCOPED_TRACE(row.what);
        Running r;
        r.t.dir.write("top.mpg", "x");
        r.t.dir.write("media/a.mpg", "x");
        r.t.dir.write("media/b.mp3", "x");
        r.t.dir.write("media/sub/c.mpg", "x");
        const std::string dir = (r.t.dir.path() / "media").string();
        app::onDirOpen(r.a(), dir);
        ASSERT_EQ(r.a().File2.count(), 2);
        r.a().File2.setSelectionIndex(1);
        fs::remove_all(dir);
        r.t.player.calls.clear();
        row.act(r);
        row.check(r, dir);
        EXPECT_TRUE(r.t.messages.shown.empty());
    }
}

// ---------------------------------------------------------------------------------------
// Folders and drives that cannot be read.

struct UnreadableRow {
    const char* what;
    std::function<std::string(const fakes::TempDir&)> make;
};

TEST(FaultUnreadableFolder, ShowsNothingAndTheBrowserStaysUsable) {
    const UnreadableRow rows[] = {
        {"a path through a regular file",
         [](const fakes::TempDir& d) {
             d.write("plain", "x");
             return (d.path() / "plain" / "sub").string();
         }},
        {"a regular file", [](const fakes::TempDir& d) { return d.write("f.mpg", "x").string(); }},
        {"a FIFO",
         [](const fakes::TempDir& d) {
             const fs::path p = d.path() / "fifo";
             ::mkfifo(p.c_str(), 0644);
             return p.string();
         }},
        {"a symbolic link to itself",
         [](const fakes::TempDir& d) {
             const fs::path p = d.path() / "loop";
             fs::create_symlink(p, p);
             return p.string();
         }},
        {"a name longer than a file name can be",
         [](const fakes::TempDir& d) { return (d.path() / std::string(300, 'n')).string(); }},
        {"a folder that does not exist",
         [](const fakes::TempDir& d) { return (d.path() / "missing").string(); }},
    };
    for (const UnreadableRow& row : rows) {
        SCOPED_TRACE(row.what);
        Watchdog dog(row.what);
        Running r;
        r.t.dir.write("good/a.mpg", "x");
        const std::string bad = row.make(r.t.dir);
        model::ProgramState& a = r.a();
        app::onDirOpen(a, bad);
        EXPECT_EQ(a.File2.count(), 0);
        ASSERT_FALSE(a.Dir1.items().empty());
        EXPECT_TRUE(a.Dir1.items().back().current) << "no subfolder is shown";

        // Nothing to queue: the empty name goes to the player, which reports it.
        r.t.player.calls.clear();
        app::onClick(a, r.t.playback, labelControl(46));
        EXPECT_TRUE(a.store.List1.entries().empty());
        EXPECT_EQ(r.t.player.assigned(), Texts{""});

        app::onDirOpen(a, (r.t.dir.path() / "good").string());
        EXPECT_EQ(a.File2.entries(), Texts{"a.mpg"});
        EXPECT_TRUE(r.t.messages.shown.empty());
    }
}

TEST(FaultUnreadableFolder, EntriesThatAreNoFilesAreNotListedAsFiles) {
    Watchdog dog("odd entries");
    Running r;
    const fs::path dir = r.t.dir.path() / "odd";
    r.t.dir.write("odd/e.mpg", "x");
    fs::create_symlink(dir / "nowhere", dir / "a.mpg");
    fs::create_symlink(dir / "b.mpg", dir / "b.mpg");
    ASSERT_EQ(::mkfifo((dir / "c.mpg").c_str(), 0644), 0);
    fs::create_directory(dir / "d.mpg");
    app::onDirOpen(r.a(), dir.string());
    EXPECT_EQ(r.a().File2.entries(), Texts{"e.mpg"});
    Texts subfolders;
    for (const auto& item : r.a().Dir1.items())
        if (item.depth > 0 && !item.current && item.path.starts_with(dir.string() + "/"))
            subfolders.push_back(item.name);
    EXPECT_EQ(subfolders, Texts{"d.mpg"});
}

TEST(FaultUnreadableFolder, ADriveOutOfRangeIsIgnored) {
    for (const int drive : {-1, 1000}) {
        SCOPED_TRACE(drive);
        Running r;
        const std::string before = r.a().Dir1.folder();
        app::onDriveChange(r.a(), drive);
        EXPECT_EQ(r.a().Dir1.folder(), before);
        EXPECT_TRUE(r.t.messages.shown.empty());
    }
}

// ---------------------------------------------------------------------------------------
// Names that are hard to carry: listed, joined, queued, saved and loaded byte for byte.

struct NameRow {
    const char* what;
    std::string folder;  // below the working folder
    std::string name;
};

TEST(FaultNames, CarriedByteForByte) {
    const NameRow rows[] = {
        {"invalid UTF-8", "media", "\xff\xfe\x80 \xc3(.mpg"},
        {"255 bytes", "media", std::string(251, 'n') + ".mp3"},
        {"a leading dash", "media", "-rf.mpg"},
        {"two leading dashes", "media", "--help.mp3"},
        {"a scheme-like name", "media", "http:x.mp3"},
        {"a folder named like a scheme", "http:", "x.mp3"},
    };
    for (const NameRow& row : rows) {
        SCOPED_TRACE(row.what);
        Running r;
        model::ProgramState& a = r.a();
        r.t.dir.write(row.folder + "/" + row.name, "x");
        const std::string dir = (r.t.dir.path() / row.folder).string();
        const std::string full = dir + "/" + row.name;
        app::onDirOpen(a, dir);
        ASSERT_EQ(a.File2.entries(), Texts{row.name});

        a.File2.setSelectionIndex(0);
        app::onClick(a, r.t.playback, Control::File2);
        EXPECT_EQ(r.t.player.fileName(), full);
        app::onClick(a, r.t.playback, labelControl(46));
        EXPECT_EQ(a.store.List1.entries(), Texts{full});
        EXPECT_EQ(r.t.player.fileName(), full);

        app::onDblClick(a, r.t.playback, labelControl(4));
        EXPECT_EQ(r.channel(4), full);
        r.save("names");
        ASSERT_TRUE(r.t.messages.shown.empty()) << r.t.messages.shown[0].text;
        EXPECT_NE(fakes::readFile(r.data() / "names.mlt").find(full + "\r\n"), std::string::npos);
        channels::setChannelText(a, 4, "ch.4");
        ASSERT_TRUE(r.selectPlaylist("names.mlt"));
        app::onClick(a, r.t.playback, Control::File1);
        EXPECT_EQ(r.channel(4), full);
        app::onClick(a, r.t.playback, labelControl(4));
        EXPECT_EQ(r.t.player.fileName(), full);
    }
}

TEST(FaultNames, ALineBreakInANameIsRefusedAtSave) {
    for (const std::string name : {"a\nb.mpg", "a\rb.mp3"}) {
        SCOPED_TRACE(name);
        Running r;
        r.t.dir.write("media/" + name, "x");
        app::onDirOpen(r.a(), (r.t.dir.path() / "media").string());
        ASSERT_EQ(r.a().File2.entries(), Texts{name});
        r.a().File2.setSelectionIndex(0);
        app::onDblClick(r.a(), r.t.playback, labelControl(2));
        r.save("broken");
        ASSERT_EQ(r.t.messages.shown.size(), 1u);
        EXPECT_NE(r.t.messages.shown[0].text.find("Channel 2 holds a line break"),
                  std::string::npos);
        EXPECT_FALSE(fs::exists(r.data() / "broken.mlt"));
    }
}

}  // namespace
