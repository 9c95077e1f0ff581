#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "channels/playlist_board.h"
#include "channels/playlist_files.h"

namespace {

using namespace playlist_tests;

TEST(PlaylistLoad, AFileOfTwentyOneLinesLoadsItsFirstTwenty) {
    Board b;
    std::string bytes;
    for (int n = 1; n <= 21; ++n) bytes += "/m/" + std::to_string(n) + ".mpg\r\n";
    b.t.dir.write("mpdata/long.mlt", bytes);
    ASSERT_TRUE(b.load("long.mlt"));
    EXPECT_EQ(b.texts(), b.numbered("/m/"));
    b.save("again");
    EXPECT_EQ(fakes::readFile(b.data / "again.mlt"), channels::formatPlaylist(b.numbered("/m/")));
}

TEST(PlaylistLoad, MissingAndEmptyLinesLeaveTheChannelUnassigned) {
    Board b;
    b.fill(b.numbered("/before/"));
    b.t.dir.write("mpdata/short.mlt", "/m/1.mpg\n\n/m/3.mpg\r\n/m/4.mpg\r/m/5.mpg");
    ASSERT_TRUE(b.load("short.mlt"));
    const auto texts = b.texts();
    EXPECT_EQ(texts[0], "/m/1.mpg");
    EXPECT_EQ(texts[1], "ch.2");
    EXPECT_EQ(texts[2], "/m/3.mpg");
    EXPECT_EQ(texts[3], "/m/4.mpg");
    EXPECT_EQ(texts[4], "/m/5.mpg");
    for (int n = 6; n <= 20; ++n) EXPECT_EQ(texts[n - 1], "ch." + std::to_string(n));

    b.t.dir.write("mpdata/none.mlt", "");
    ASSERT_TRUE(b.load("none.mlt"));
    for (int n = 1; n <= 20; ++n) EXPECT_EQ(b.texts()[n - 1], "ch." + std::to_string(n));
    EXPECT_TRUE(b.t.messages.shown.empty());
}

TEST(PlaylistLoad, LoadButtonLoadsTheSelection) {
    Board b;
    b.t.dir.write("mpdata/x.mlt", channels::formatPlaylist(b.numbered("/m/")));
    ASSERT_TRUE(b.select("x.mlt"));
    app::onClick(b.t.app, b.t.playback, labelControl(31));
    EXPECT_EQ(b.texts(), b.numbered("/m/"));
}

TEST(PlaylistLoad, AFileThatCannotBeReadChangesNoChannel) {
    struct Case {
        const char* what;
        void (*replace)(const fs::path&);
    };
    const Case cases[] = {
        {"too large",
         [](const fs::path& p) {
             fakes::TempDir scratch;
             const fs::path big = scratch.path() / "big";
             {
                 std::string mib(1024 * 1024, 'a');
                 std::ofstream out(big, std::ios::binary);
                 out << mib << "\r\n" << mib;
             }
             fs::rename(big, p);
         }},
        {"a folder",
         [](const fs::path& p) {
             fs::remove(p);
             fs::create_directory(p);
         }},
        {"a FIFO",
         [](const fs::path& p) {
             fs::remove(p);
             ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Board b;
        b.t.dir.write("mpdata/x.mlt", channels::formatPlaylist(b.numbered("/new/")));
        ASSERT_TRUE(b.select("x.mlt"));
        c.replace(b.data / "x.mlt");  // after the list was read
        b.fill(b.numbered("/kept/"));
        app::onClick(b.t.app, b.t.playback, Control::File1);
        EXPECT_EQ(b.texts(), b.numbered("/kept/"));
        ASSERT_EQ(b.t.messages.shown.size(), 1u);
        EXPECT_EQ(b.t.messages.shown[0].title, "Play list");
        EXPECT_NE(b.t.messages.shown[0].text.find("could not be loaded"), std::string::npos);
    }
}

TEST(PlaylistLoad, AVanishedFileChangesNothingAndIsNoLongerListed) {
    Board b;
    b.t.dir.write("mpdata/gone.mlt", channels::formatPlaylist(b.numbered("/new/")));
    ASSERT_TRUE(b.select("gone.mlt"));
    fs::remove(b.data / "gone.mlt");
    b.fill(b.numbered("/kept/"));
    app::onClick(b.t.app, b.t.playback, Control::File1);
    EXPECT_EQ(b.texts(), b.numbered("/kept/"));
    EXPECT_TRUE(b.t.messages.shown.empty());
    EXPECT_EQ(b.t.app.File1.count(), 0);
    EXPECT_EQ(b.t.app.File1.selectedName(), "");
}

TEST(PlaylistLoadAndDel, WithNothingSelectedDoNothing) {
    Board b;
    b.t.dir.write("mpdata/x.mlt", channels::formatPlaylist(b.numbered("/new/")));
    b.t.app.File1.refresh();
    b.t.app.File1.setSelectionIndex(-1);
    b.fill(b.numbered("/kept/"));
    app::onClick(b.t.app, b.t.playback, labelControl(31));
    app::onClick(b.t.app, b.t.playback, Control::File1);
    app::onClick(b.t.app, b.t.playback, labelControl(33));
    EXPECT_EQ(b.texts(), b.numbered("/kept/"));
    EXPECT_TRUE(fs::exists(b.data / "x.mlt"));
    EXPECT_TRUE(b.t.messages.shown.empty());
}

TEST(PlaylistDel, DeletesTheSelectedFileAndReReadsTheList) {
    Board b;
    b.t.dir.write("mpdata/a.mlt", "a\r\n");
    b.t.dir.write("mpdata/b.mlt", "b\r\n");
    ASSERT_TRUE(b.select("a.mlt"));
    app::onClick(b.t.app, b.t.playback, labelControl(33));
    EXPECT_EQ(namesIn(b.data), std::set<std::string>{"b.mlt"});
    EXPECT_EQ(b.t.app.File1.entries(), std::vector<std::string>{"b.mlt"});
    EXPECT_TRUE(b.t.messages.shown.empty());
}

TEST(PlaylistDel, AVanishedFileIsOnlyDroppedFromTheList) {
    Board b;
    b.t.dir.write("mpdata/a.mlt", "a\r\n");
    ASSERT_TRUE(b.select("a.mlt"));
    fs::remove(b.data / "a.mlt");
    app::onClick(b.t.app, b.t.playback, labelControl(33));
    EXPECT_EQ(b.t.app.File1.count(), 0);
    EXPECT_TRUE(b.t.messages.shown.empty());
}

TEST(PlaylistDel, NeverDeletesAFolderThatTookTheFilesPlace) {
    Board b;
    b.t.dir.write("mpdata/a.mlt", "a\r\n");
    ASSERT_TRUE(b.select("a.mlt"));
    fs::remove(b.data / "a.mlt");
    fs::create_directory(b.data / "a.mlt");
    app::onClick(b.t.app, b.t.playback, labelControl(33));
    EXPECT_TRUE(fs::is_directory(b.data / "a.mlt"));
    ASSERT_EQ(b.t.messages.shown.size(), 1u);
    EXPECT_NE(b.t.messages.shown[0].text.find("could not be deleted"), std::string::npos);
}

}  // namespace
