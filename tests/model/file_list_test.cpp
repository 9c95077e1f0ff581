/*
 * Checks how file names are joined, matched, sorted and listed, and how folder rows and drives are
 * worked out from a directory tree. The first tests run functions over tables of cases. The
 * fixture's tests build a real tree in a temporary folder, so symlinks, hidden names and vanished
 * folders come from the file system itself. They change the disk first, then call refresh() or a
 * setter, and compare names, selection and revision numbers afterwards. One test replaces HOME for
 * a moment and puts it back before its checks.
 */
#include "model/file_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>

#include "fakes/fakes.h"
#include "model/dir_list.h"
#include "model/drive_list.h"
#include "model/file_names.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

TEST(FullPath, JoinsWithASlashUnlessTheFolderEndsInOne) {
    struct Case {
        const char *folder, *name, *path;
    };
    // "/" and "/music/" already end in a slash and must not get a second one; the other two
    // folders need theirs added.
    const Case cases[] = {
        {"/", "a.mpg", "/a.mpg"},
        {"/music", "a.mpg", "/music/a.mpg"},
        {"/ab", "a.mpg", "/ab/a.mpg"},
        {"/music/", "a.mpg", "/music/a.mpg"},
    };
    for (const Case& c : cases) EXPECT_EQ(model::fullPath(c.folder, c.name), c.path) << c.folder;
}

TEST(Wildcard, StarIsAnyRunQuestionMarkOneByteAndCaseCounts) {
    struct Case {
        std::string name, pattern;
        bool match;
    };
    // "x.mpg.mpg" needs the star to run past the first ".mpg", so a matcher that settles for the
    // earliest fit fails here. Stars may be empty, which is why "aaa" fits "a*a*a", but the three
    // letters still need three bytes, so "aa" does not.
    const Case cases[] = {
        {"a.mpg", "*.mpg", true},
        {"a.MPG", "*.mpg", false},
        {"a.mpg.txt", "*.mpg", false},
        {"mpg", "*.mpg", false},
        {"x.mpg.mpg", "*.mpg", true},
        {"ab", "a?", true},
        {"a", "a?", false},
        {"", "*", true},
        {"", "?", false},
        {"aXbXc", "*X*c", true},
        {"aa", "a*a*a", false},
        {"aaa", "a*a*a", true},
        {"ab.au", "*.au", true},
        {"ab.aux", "*.au", false},
        {"\xff.au", "?.au", true},
        {"\xc3\xa9.au", "?.au", false},  // two bytes
        {"\xc3\xa9.au", "??.au", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(model::matchesWildcard(c.name, c.pattern), c.match)
            << '"' << c.name << "\" ~ \"" << c.pattern << '"';
    }
}

TEST(NaturalOrder, NumbersCompareByValueAndCaseIsFolded) {
    // "A10.mp3" precedes "a10b.mp3" because, with case folded and the numbers equal, '.' sorts
    // before 'b'. The long number does not fit a signed 64-bit integer, so comparing by value must
    // not depend on converting it to one.
    Names expected = {
        "1.mp3",   "2.mp3",    "10.mp3", "a.mp3",       "a2.mp3",
        "A10.mp3", "a10b.mp3", "B.mp3",  "track 9.mp3", "track 99999999999999999999.mp3"};
    Names shuffled = expected;
    // The fixed seed makes a failing shuffle come up again on the next run.
    std::mt19937 gen(7);
    for (int round = 0; round < 5; ++round) {
        std::shuffle(shuffled.begin(), shuffled.end(), gen);
        std::sort(shuffled.begin(), shuffled.end(), [](const std::string& x, const std::string& y) {
            return model::naturalLess(x, y);
        });
        EXPECT_EQ(shuffled, expected);
    }
}

// std::sort has undefined behaviour without a consistent order. Names that are equal by value or
// by folded case, such as "1", "01" and "001" or "a" and "A", must therefore still be told apart,
// and always the same way round.
TEST(NaturalOrder, IsAStrictTotalOrderOnTrickyNames) {
    const Names names = {"",   "0",    "00",  "01",    "1",  "001",  "1a",    "a",      "A",
                         "a1", "a01",  "a0",  "_",     "a_", "\xff", "x10y2", "x10y10", "x9y",
                         "9",  "0009", "a b", "a.mp3", ".a", "Z",    "z1"};
    for (const auto& x : names) {
        EXPECT_FALSE(model::naturalLess(x, x)) << x;
        for (const auto& y : names) {
            if (x != y) {
                // Exactly one of the two directions must hold: both false would be a tie, both
                // true a contradiction.
                EXPECT_NE(model::naturalLess(x, y), model::naturalLess(y, x)) << x << " " << y;
            }
            // Transitivity is tried on every triple, 25 * 25 * 25 = 15625 of them, since a mix of
            // number and text rules can form a cycle that no single pair reveals.
            for (const auto& z : names) {
                if (model::naturalLess(x, y) && model::naturalLess(y, z)) {
                    EXPECT_TRUE(model::naturalLess(x, z)) << x << " < " << y << " < " << z;
                }
            }
        }
    }
}

// gtest builds a new fixture object for each test, so each one starts with its own folder. The
// tests rely on touch() making missing parent folders: "a/b/z/x" is written just to have the
// folder "a/b/z".
class FileListTest : public ::testing::Test {
  protected:
    std::string folder() const { return dir.path().string(); }
    void touch(const std::string& name) const { dir.write(name, ""); }
    fakes::TempDir dir;
};

TEST_F(FileListTest, ListsTheFolderOwnMatchingFilesOnceInNaturalOrder) {
    for (const char* n : {"10.mpg", "2.mpg", "1.mpg", "a.MPG", "b.mpg.txt", "c.avi", ".hidden.mpg",
                          ".hid/x.mpg", "sub.mpg/inner.mpg"})
        touch(n);
    // A link to a regular file counts as a file. The dangling link and the link to a folder match
    // the pattern by name and must still be left out, as must the real folder "sub.mpg".
    fs::create_symlink(dir.path() / "1.mpg", dir.path() / "link.mpg");
    fs::create_symlink(dir.path() / "missing", dir.path() / "dead.mpg");
    fs::create_directory_symlink(dir.path() / "sub.mpg", dir.path() / "dirlink.mpg");

    // "*.mpg" stands twice and the list ends in empty parts: a file matching two patterns is
    // listed once, and an empty part matches nothing.
    model::FileList list("*.mpg;*.MPG;*.mpg;;");
    list.setFolder(folder());
    EXPECT_EQ(list.entries(), (Names{"1.mpg", "2.mpg", "10.mpg", "a.MPG", "link.mpg"}));
    EXPECT_EQ(list.count(), 5);
    // With five entries, index 5 is the first one past the end.
    EXPECT_EQ(list.entry(5), "");
    EXPECT_EQ(list.entry(-1), "");
}

TEST_F(FileListTest, PatternsAreCaseSensitive) {
    touch("a.mpg");
    touch("b.MPG");
    touch("c.Mpg");
    model::FileList list("*.mpg");
    list.setFolder(folder());
    EXPECT_EQ(list.entries(), Names{"a.mpg"});
    // A new pattern takes effect at once, without a refresh() or another setFolder().
    list.setPattern("*.MPG");
    EXPECT_EQ(list.entries(), Names{"b.MPG"});
    list.setPattern("*.zzzz");
    EXPECT_TRUE(list.entries().empty());
    // An empty pattern lists nothing; it does not stand for "*".
    list.setPattern("");
    EXPECT_TRUE(list.entries().empty());
}

// The bytes 0xff and 0xfe never occur in UTF-8. The name must come back byte for byte, because a
// replacement character would make the joined path point at no file, which the last check would
// show.
TEST_F(FileListTest, NamesThatAreNotUtf8AreListedWithTheirOwnBytes) {
    const std::string name = "caf\xe9 \xff\xfe.mp3";
    touch(name);
    model::FileList list("*.mp3");
    list.setFolder(folder());
    ASSERT_EQ(list.entries(), Names{name});
    EXPECT_TRUE(fs::is_regular_file(model::fullPath(list.folder(), list.entry(0))));
}

TEST_F(FileListTest, AFolderThatVanishedOrCannotBeReadListsNothing) {
    touch("sub/a.mpg");
    model::FileList list("*.mpg");
    list.setFolder(folder() + "/sub");
    list.setSelectionIndex(0);
    ASSERT_EQ(list.count(), 1);
    // Taken while the file is still listed, so the last check proves that emptying the list is
    // announced to views through the revision.
    const auto before = list.revision();
    fs::remove_all(dir.path() / "sub");
    EXPECT_NO_THROW(list.refresh());
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.selectionIndex(), -1);
    EXPECT_EQ(list.selectedName(), "");
    EXPECT_NE(list.revision(), before);

    // A missing folder, a path that names a regular file and an empty path all list nothing and
    // throw nothing. The touch precedes setFolder(), so the second path is already a file when it
    // is used.
    for (const std::string& f :
         {folder() + "/nowhere", (dir.path() / "sub").string(), std::string()}) {
        touch("sub");  // a regular file where a folder was
        EXPECT_NO_THROW(list.setFolder(f));
        EXPECT_EQ(list.count(), 0) << f;
    }
}

TEST_F(FileListTest, SelectionIsKeptByNameWhileListedAndRevisionsTellWhatChanged) {
    for (const char* n : {"1.mpg", "2.mpg", "3.mpg"}) touch(n);
    model::FileList list("*.mpg");
    list.setFolder(folder());
    list.setSelectionIndex(1);
    EXPECT_EQ(list.selectedName(), "2.mpg");

    auto rev = list.revision();
    const auto entriesRev = list.entriesRevision();
    list.refresh();  // nothing changed: a view must not rebuild
    EXPECT_EQ(list.revision(), rev);
    EXPECT_EQ(list.entriesRevision(), entriesRev);

    // Moving the selection changes revision() but not entriesRevision(), so a view can redraw the
    // highlight without rebuilding its rows.
    list.setSelectionIndex(2);
    EXPECT_NE(list.revision(), rev);
    EXPECT_EQ(list.entriesRevision(), entriesRev);
    list.setSelectionIndex(1);

    // "0.mpg" sorts first and pushes the selected "2.mpg" from index 1 to 2. Keeping the index
    // instead of the name would silently select "1.mpg".
    touch("0.mpg");
    list.refresh();
    EXPECT_EQ(list.selectionIndex(), 2);
    EXPECT_EQ(list.selectedName(), "2.mpg");
    EXPECT_NE(list.entriesRevision(), entriesRev);

    fs::remove(dir.path() / "2.mpg");
    rev = list.revision();
    list.refresh();
    EXPECT_EQ(list.selectionIndex(), -1);
    EXPECT_NE(list.revision(), rev);

    // A valid index is set first, so that the -1 after index 99 is a selection being dropped and
    // not the one left over from the removed file.
    list.setSelectionIndex(0);
    list.setSelectionIndex(99);
    EXPECT_EQ(list.selectionIndex(), -1);
}

// Both folders hold "1.mpg", so keeping the selection by name, as refresh() does, would wrongly
// carry it over into the new folder.
TEST_F(FileListTest, AnotherFolderDropsTheSelection) {
    touch("a/1.mpg");
    touch("b/1.mpg");
    model::FileList list("*.mpg");
    list.setFolder(folder() + "/a");
    list.setSelectionIndex(0);
    list.setFolder(folder() + "/b");
    EXPECT_EQ(list.selectionIndex(), -1);
}

// 32770 files are three more than the limit of 32767. The last entry must be "32766.au", so the
// cut has to come after sorting: a directory is read in no particular order, and cutting first
// would drop arbitrary names.
TEST_F(FileListTest, HoldsAtMost32767Entries) {
    for (int i = 0; i < 32770; ++i) {
        std::ofstream(dir.path() / (std::to_string(i) + ".au"));
    }
    model::FileList list("*.au");
    list.setFolder(folder());
    ASSERT_EQ(list.count(), 32767);
    EXPECT_EQ(list.entry(0), "0.au");
    EXPECT_EQ(list.entry(32766), "32766.au");
}

TEST_F(FileListTest, FolderListShowsAncestorsThenSubfoldersInNaturalOrder) {
    for (const char* n : {"a/b/z/x", "a/b/10/x", "a/b/2/x", "a/b/.hid/x", "a/b/file"}) touch(n);
    fs::create_directory_symlink(dir.path() / "a", dir.path() / "a/b/link");
    const std::string b = folder() + "/a/b";

    model::DirList d;
    // The trailing slash is dropped from the stored folder, so setting the same folder without it
    // returns false for "no change".
    EXPECT_TRUE(d.setFolder(b + "/"));
    EXPECT_EQ(d.folder(), b);
    EXPECT_FALSE(d.setFolder(b));

    const auto& items = d.items();
    // An absolute path has as many slashes as levels below the root. "/tmp/t/a/b" has 4, giving
    // the rows "/", "tmp", "t", "a" and "b", which is depth + 1; the four visible subfolders
    // follow.
    const int depth = static_cast<int>(std::count(b.begin(), b.end(), '/'));
    ASSERT_EQ(items.size(), static_cast<std::size_t>(depth + 1 + 4));
    EXPECT_EQ(items[0].name, "/");
    EXPECT_EQ(items[0].path, "/");
    EXPECT_FALSE(items[0].current);
    const model::DirItem& here = items[static_cast<std::size_t>(depth)];
    EXPECT_EQ(here.name, "b");
    EXPECT_EQ(here.path, b);
    EXPECT_EQ(here.depth, depth);
    EXPECT_TRUE(here.current);
    EXPECT_EQ(items[static_cast<std::size_t>(depth - 1)].path, folder() + "/a");
    Names subs;
    for (std::size_t i = static_cast<std::size_t>(depth) + 1; i < items.size(); ++i) {
        subs.push_back(items[i].name);
        EXPECT_EQ(items[i].path, b + "/" + items[i].name);
        EXPECT_EQ(items[i].depth, depth + 1);
        EXPECT_FALSE(items[i].current);
    }
    // ".hid" and the regular file "file" are missing here, while the link to a folder is listed
    // like a folder.
    EXPECT_EQ(subs, (Names{"2", "10", "link", "z"}));
}

// The folder does not exist, yet it keeps its own row and stays the current one; there are just no
// subfolders after it.
TEST_F(FileListTest, FolderListOfAnUnreadableFolderShowsItsAncestorsOnly) {
    model::DirList d;
    const std::string gone = folder() + "/gone";
    EXPECT_TRUE(d.setFolder(gone));
    EXPECT_EQ(d.items().size(),
              static_cast<std::size_t>(std::count(gone.begin(), gone.end(), '/')) + 1);
    EXPECT_EQ(d.items().back().path, gone);
    EXPECT_TRUE(d.items().back().current);

    EXPECT_TRUE(d.setFolder("/"));
    ASSERT_FALSE(d.items().empty());
    EXPECT_TRUE(d.items()[0].current);
    EXPECT_EQ(d.items()[0].path, "/");
    // What lies under the real root depends on the machine, so its first subfolder is checked only
    // if there is one.
    if (d.items().size() > 1) {
        EXPECT_EQ(d.items()[1].depth, 1);
    }
}

TEST_F(FileListTest, DrivesAreRootHomeThenVolumesWithoutDuplicates) {
    for (const char* n : {"media/usb/x", "media/cd/x", "media/.hid/x", "mnt/data/x",
                          "run/media/bob/stick/x", "home/u/x"})
        touch(n);
    touch("media/notafolder");
    const std::string root = folder();
    // The home loses its trailing slash. Under run/media the volumes lie one level deeper, below a
    // user's folder, so "bob" itself is not listed. The hidden folder and the regular file are
    // skipped.
    EXPECT_EQ(model::findDrives(root + "/home/u/", root),
              (Names{"/", root + "/home/u", root + "/media/cd", root + "/media/usb",
                     root + "/mnt/data", root + "/run/media/bob/stick"}));
    // A home that is also a volume, or the root, is listed once.
    EXPECT_EQ(model::findDrives(root + "/mnt/data", root),
              (Names{"/", root + "/mnt/data", root + "/media/cd", root + "/media/usb",
                     root + "/run/media/bob/stick"}));
    EXPECT_EQ(model::findDrives("/", root + "/nothing"), Names{"/"});
}

// Volumes are what is mounted: an empty folder there is a mount point with nothing on it,
// and one level deeper only mount points count.
TEST_F(FileListTest, DrivesFollowTheMountTable) {
    for (const char* n : {"media/bob/stick/x", "media/full/x", "run/media/bob/full/x"}) touch(n);
    for (const char* n : {"media/empty", "media/usb", "media/bob/old", "mnt/net", "mnt/spare",
                          "run/media/bob/gone", "run/media/bob/card"})
        fs::create_directories(dir.path() / n);
    const std::string r = folder();
    // "usb", "net" and "card" are empty but mounted, so they count. "stick/deeper" lies a level
    // too deep and must not appear.
    const Names mounts{"/",
                       r + "/media/usb",
                       r + "/media/bob/stick",
                       r + "/mnt/net",
                       r + "/run/media/bob/card",
                       r + "/media/bob/stick/deeper"};
    // "media/bob" is listed because it is not empty. With no mounts, "media/bob/stick" goes as
    // well although it holds a file, since at that depth only a mount point counts.
    EXPECT_EQ(
        model::findDrives("", r, mounts),
        (Names{"/", r + "/media/bob", r + "/media/bob/stick", r + "/media/full", r + "/media/usb",
               r + "/mnt/net", r + "/run/media/bob/card", r + "/run/media/bob/full"}));
    // Unmounted, the empty ones go.
    EXPECT_EQ(model::findDrives("", r, {}),
              (Names{"/", r + "/media/bob", r + "/media/full", r + "/run/media/bob/full"}));
}

TEST(MountInfo, GivesEachLinesMountPointWithItsEscapesUndone) {
    // The mount point is the fifth field, with special bytes as octal escapes: \040 is a space,
    // \134 a backslash, \011 a tab. Lines without that field are skipped, and the last line counts
    // without a line end.
    const std::string text =
        "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
        "60 28 8:17 / /media/bob/My\\040Stick rw - vfat /dev/sdb1 rw\n"
        "61 28 8:18 / /mnt/a\\134b\\011c rw - ext4 /dev/sdb2 rw\n"
        "garbage\n"
        "\n"
        "62 28 0:50 / /mnt/last rw - tmpfs tmpfs rw";
    EXPECT_EQ(platform::parseMountInfo(text),
              (Names{"/proc", "/media/bob/My Stick", "/mnt/a\\b\tc", "/mnt/last"}));
}

TEST_F(FileListTest, TheDriveOfAFolderIsTheLongestDriveHoldingIt) {
    const char* saved = std::getenv("HOME");
    // Copied because setenv() may invalidate the pointer that getenv() returned.
    const std::string keep = saved ? saved : "";
    ::setenv("HOME", folder().c_str(), 1);
    // The home is taken during construction, so HOME can be put back right after and no other test
    // sees the change.
    model::DriveList drives;
    if (saved) {
        ::setenv("HOME", keep.c_str(), 1);
    } else {
        ::unsetenv("HOME");
    }

    ASSERT_GE(drives.drives().size(), 2u);
    EXPECT_EQ(drives.drives()[0], "/");
    EXPECT_EQ(drives.drives()[1], folder());
    // Both "/" and the home hold this folder; the longer one wins.
    drives.selectFor(folder() + "/music/x");
    EXPECT_EQ(drives.currentDrive(), folder());
    drives.selectFor(folder());
    EXPECT_EQ(drives.currentDrive(), folder());
    drives.selectFor(folder() + "x");  // a sibling whose name merely starts the same
    EXPECT_EQ(drives.currentDrive(), "/");
    drives.setCurrent(999);
    EXPECT_EQ(drives.currentDrive(), "/");
}

}  // namespace
