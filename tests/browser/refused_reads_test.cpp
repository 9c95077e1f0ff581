// The browser's lists when a read is refused at once (every worker of the pool is stuck on
// a file system that stopped answering): nothing shown is taken for the folder asked, and
// nothing is lost of what the lists showed.
#include <gtest/gtest.h>

#include "app/events.h"
#include "fakes/fakes.h"
#include "model/drive_list.h"

namespace {

using Names = std::vector<std::string>;

platform::Listing refused(const std::string& what) {
    platform::Listing l;
    l.problem = platform::notAnswering(what);
    return l;
}

struct Held {
    Held() {
        t.dir.write("a.mpg", "");
        t.dir.write("dead/x.mpg", "");
        t.dir.write("one/1.mpg", "");
        EXPECT_TRUE(t.start());
        t.folders.hold = true;
    }
    std::string path(const std::string& name) const { return (t.dir.path() / name).string(); }
    fakes::TestApp t;
};

TEST(RefusedReads, TheFolderListStaysWhereItStoodAndSaysWhy) {
    Held h;
    const std::string wf = h.t.dir.path().string(), dead = h.path("dead");
    const auto items = h.t.app.Dir1.items();
    app::onDirOpen(h.t.app, dead);
    ASSERT_TRUE(h.t.folders.finish(dead, refused(dead)));
    EXPECT_EQ(h.t.app.Dir1.folder(), wf);
    EXPECT_EQ(h.t.app.Dir1.items().size(), items.size());
    EXPECT_FALSE(h.t.app.Dir1.reading());
    EXPECT_EQ(h.t.app.Dir1.problem(), dead + " is not answering.");
    // The media list, emptied for the move, reads the folder the list stayed on again.
    EXPECT_EQ(h.t.folders.waiting(), Names{wf});
    ASSERT_TRUE(h.t.folders.finish(wf));
    EXPECT_EQ(h.t.app.File2.folder(), wf);
    EXPECT_EQ(h.t.app.File2.entries(), Names{"a.mpg"});

    // The next move that is answered clears it.
    const std::string one = h.path("one");
    app::onDirOpen(h.t.app, one);
    h.t.folders.finishAll();
    h.t.folders.finishAll();
    EXPECT_EQ(h.t.app.Dir1.folder(), one);
    EXPECT_TRUE(h.t.app.Dir1.problem().empty());
    EXPECT_EQ(h.t.app.File2.entries(), Names{"1.mpg"});
}

// The folder list moved, then the media list's own read is refused: it shows none of the
// folder left behind, whose files a click would take for this folder's.
TEST(RefusedReads, TheMediaListShowsNothingOfAnotherFolder) {
    Held h;
    const std::string one = h.path("one");
    app::onDirOpen(h.t.app, one);
    ASSERT_TRUE(h.t.folders.finish(one));
    ASSERT_TRUE(h.t.folders.finish(one, refused(one)));
    EXPECT_EQ(h.t.app.File2.folder(), one);
    EXPECT_TRUE(h.t.app.File2.entries().empty());
    EXPECT_EQ(h.t.app.File2.problem(), one + " is not answering.");
    h.t.app.File2.refresh();
    h.t.folders.finishAll();
    EXPECT_EQ(h.t.app.File2.entries(), Names{"1.mpg"});
    EXPECT_TRUE(h.t.app.File2.problem().empty());
}

TEST(RefusedReads, TheDrivesStayAsLastRead) {
    fakes::FakeFolderReader reader;
    model::DriveList drives(reader);
    const Names before = drives.drives();
    ASSERT_FALSE(before.empty());
    reader.hold = true;
    std::optional<bool> gone;
    drives.refresh([&gone](bool chosenGone) { gone = chosenGone; });
    ASSERT_TRUE(reader.finish("drives", refused("drives")));
    EXPECT_EQ(drives.drives(), before);
    EXPECT_EQ(gone, false);
}

}  // namespace
