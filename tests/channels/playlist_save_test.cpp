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

TEST(PlaylistSave, UnassignedBoardIsTwentyPlaceholderLines) {
    Board b;
    b.save("empty");
    EXPECT_EQ(fakes::readFile(b.data / "empty.mlt"), placeholderLines());
    EXPECT_TRUE(b.t.messages.shown.empty());
    EXPECT_TRUE(b.select("empty.mlt"));  // listed at once
    ASSERT_TRUE(b.load("empty.mlt"));
    for (int n = 1; n <= 20; ++n) EXPECT_EQ(b.texts()[n - 1], "ch." + std::to_string(n));
}

TEST(PlaylistSave, RoundTripKeepsEveryByteOfTheNames) {
    Board b;
    channels::ChannelTexts texts = b.numbered("/m/");
    texts[0] = "/media/My Music/a  tone .mp3";
    texts[1] = "/home/u/音楽/曲 1.mp3";
    texts[2] = "ch.7";  // another channel's placeholder is a file name
    texts[3] = "/x/\x82\xa0\xff\xfe.mpg";
    texts[4] = std::string("/x/\t\x01 .avi");
    texts[19] = "ch.20";
    b.fill(texts);
    b.save("日本語 list");

    const std::string bytes = fakes::readFile(b.data / "日本語 list.mlt");
    EXPECT_EQ(bytes, channels::formatPlaylist(texts));
    EXPECT_EQ(bytes.substr(bytes.size() - 7), "ch.20\r\n");

    app::onDblClick(b.t.app, b.t.playback, labelControl(44));  // Reset
    b.t.player.calls.clear();
    ASSERT_TRUE(b.load("日本語 list.mlt"));
    EXPECT_EQ(b.texts(), texts);
    // Loading plays nothing and touches no playing state.
    EXPECT_TRUE(b.t.player.calls.empty());
    EXPECT_EQ(b.t.app.form1.caption(labelControl(43)), "");
    EXPECT_EQ(b.t.app.form1.caption(labelControl(26)), "");
}

TEST(PlaylistSave, ReplacesAnExistingFileAndLeavesNoTemporaryFile) {
    Board b;
    b.t.dir.write("mpdata/x.mlt", "old\r\n");
    b.fill(b.numbered("/new/"));
    b.save("x");
    EXPECT_EQ(fakes::readFile(b.data / "x.mlt"), channels::formatPlaylist(b.numbered("/new/")));
    EXPECT_EQ(namesIn(b.data), std::set<std::string>{"x.mlt"});
}

TEST(PlaylistSave, RefusesNamesThatAreNoPlainFileNameAndSaysWhyInEnglish) {
    struct Case {
        std::string name;
        std::string reason;  // empty: any reason
    };
    const Case cases[] = {
        {"", "Enter a play-list name."},
        {"a/b", "A play-list name cannot contain /."},
        {"../evil", ""},
        {"/tmp/x", ""},
        {".", ""},
        {"..", ""},
        {".hid", ""},
        {"a\nb", ""},
        {"a\rb", ""},
        {"a\r\n", ""},
        {std::string("a\0b", 3), ""},
        {"abcdefghijklmnop", "A play-list name can have at most 15 characters."},  // 16
        {"あいうえおかきくけこさしすせそた", ""},                                  // 16
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board b;
        b.save(c.name);
        ASSERT_EQ(b.t.messages.shown.size(), 1u);
        EXPECT_EQ(b.t.messages.shown[0].title, "Play list");
        EXPECT_FALSE(b.t.messages.shown[0].text.empty());
        if (!c.reason.empty()) {
            EXPECT_EQ(b.t.messages.shown[0].text, c.reason);
        }
        EXPECT_TRUE(namesIn(b.data).empty());
        EXPECT_EQ(namesIn(b.t.dir.path()), std::set<std::string>{"mpdata"});
    }
}

TEST(PlaylistSave, FifteenCharactersAreAccepted) {
    for (const std::string name :
         {"abcdefghijklmno", "あいうえおかきくけこさしすせそ", "a.b c\\d"}) {
        SCOPED_TRACE(name);
        Board b;
        b.save(name);
        EXPECT_TRUE(b.t.messages.shown.empty());
        EXPECT_TRUE(fs::is_regular_file(b.data / (name + ".mlt")));
    }
}

TEST(PlaylistSave, ATargetThatIsAFolderFailsWithAReason) {
    Board b;
    b.t.dir.write("mpdata/x.mlt/keep", "k");
    b.fill(b.numbered("/m/"));
    b.save("x");
    ASSERT_EQ(b.t.messages.shown.size(), 1u);
    EXPECT_NE(b.t.messages.shown[0].text.find("could not be saved"), std::string::npos);
    EXPECT_EQ(fakes::readFile(b.data / "x.mlt/keep"), "k");
    EXPECT_EQ(namesIn(b.data), std::set<std::string>{"x.mlt"});
    EXPECT_EQ(b.texts(), b.numbered("/m/"));
}

TEST(PlaylistSave, ADataFolderThatCannotExistFailsWithAReason) {
    Board b;
    b.t.dir.write("plain", "not a folder");
    b.t.app.File1.setFolder((b.t.dir.path() / "plain/mpdata").string());
    b.save("x");
    ASSERT_EQ(b.t.messages.shown.size(), 1u);
    EXPECT_NE(b.t.messages.shown[0].text.find("could not be saved"), std::string::npos);
    EXPECT_EQ(fakes::readFile(b.t.dir.path() / "plain"), "not a folder");
}

TEST(PlaylistSave, AFailedWriteKeepsTheOldFileByteForByte) {
    Board b;
    const std::string old = channels::formatPlaylist(b.numbered("/old/"));
    b.t.dir.write("mpdata/x.mlt", old);
    b.fill(b.numbered("/a/much/longer/folder/name/than/before/"));

    // A file-size limit makes the write fail as a full disk would, even for root.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    b.save("x");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_EQ(b.t.messages.shown.size(), 1u);
    EXPECT_NE(b.t.messages.shown[0].text.find("could not be saved"), std::string::npos);
    EXPECT_EQ(fakes::readFile(b.data / "x.mlt"), old);
    EXPECT_EQ(namesIn(b.data), std::set<std::string>{"x.mlt"});
}

TEST(PlaylistSave, AChannelHoldingALineBreakIsNotSaved) {
    // A media file's name may hold a line break; one line per channel cannot keep it.
    Board b;
    const std::string old = channels::formatPlaylist(b.numbered("/old/"));
    b.t.dir.write("mpdata/x.mlt", old);
    b.fill(b.numbered("/m/"));
    channels::setChannelText(b.t.app, 4, "/m/a\nb.mpg");
    b.save("x");
    ASSERT_EQ(b.t.messages.shown.size(), 1u);
    EXPECT_NE(b.t.messages.shown[0].text.find("Channel 4"), std::string::npos);
    EXPECT_EQ(fakes::readFile(b.data / "x.mlt"), old);
}

TEST(PlaylistLines, LineEndsAndOnlyTheFirstTwentyLinesCount) {
    struct Case {
        std::string bytes;
        std::vector<std::string> first;  // the leading lines; the rest must be empty
    };
    Case long23;
    for (int n = 1; n <= 23; ++n) {
        long23.bytes += "l" + std::to_string(n) + "\r\n";
        if (n <= 20) long23.first.push_back("l" + std::to_string(n));
    }
    const Case cases[] = {
        long23,
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\r\n\r\nc", {"", "", "c"}},
        {std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const auto lines = channels::parsePlaylistLines(c.bytes);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i], i < c.first.size() ? c.first[i] : "") << i;
        }
    }
}

}  // namespace
