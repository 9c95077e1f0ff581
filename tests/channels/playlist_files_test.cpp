/*
 * Saves, loads and deletes play lists through the same clicks a user makes, and checks the files
 * on disk, the twenty channel texts and the messages shown. A play list is a .mlt file in the data
 * folder with one CR LF line per channel; reading is more lenient and also takes LF, CR and
 * missing lines. The Board fixture ties the steps together: the name goes into Text1 for saving,
 * while loading and deleting act on the selection in File1. Failure tests make two points: the old
 * file or the channels stay as they were, and the user is told why, except when the file has
 * simply vanished.
 */
#include "channels/playlist_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/events.h"
#include "channels/channel_board.h"
#include "fakes/fakes.h"

namespace {

using model::Control;
using model::labelControl;
namespace fs = std::filesystem;

// What a board with no assigned channel looks like on disk: "ch.1" to "ch.20", the last line ended
// as well.
std::string placeholderLines() {
    std::string s;
    for (int n = 1; n <= 20; ++n) s += "ch." + std::to_string(n) + "\r\n";
    return s;
}

// A set, because a directory is iterated in no fixed order. Folders are listed by name too, but
// not entered.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename());
    return names;
}

// An ProgramState whose play-list list shows an empty data folder.
struct Board {
    Board() {
        // The folder must exist before File1 is pointed at it, since a bare TestApp that was never
        // started has not made one.
        fs::create_directory(data);
        t.app.File1.setFolder(data.string());
        t.app.form1.setCaption(Control::Text1, "");
    }

    void setName(const std::string& name) { t.app.form1.setCaption(Control::Text1, name); }
    void save(const std::string& name) {
        // Saving takes its name from Text1, so the caption has to be set before label 30 is
        // clicked.
        setName(name);
        app::onClick(t.app, t.playback, labelControl(30));
    }
    // Selects the file in File1 as a click would, without loading it.
    bool select(const std::string& file) {
        // Tests write files behind the list's back, so it is read again before the search. A test
        // that needs a stale list must change the disk after this call.
        t.app.File1.refresh();
        for (int i = 0; i < t.app.File1.count(); ++i) {
            if (t.app.File1.entry(i) == file) {
                t.app.File1.setSelectionIndex(i);
                return true;
            }
        }
        // The earlier selection is not touched when the file is not listed.
        return false;
    }
    // Selects and loads, as a click on the list entry does.
    bool load(const std::string& file) {
        if (!select(file)) return false;
        // The click handler works on the selection already made, which is why select() comes
        // first.
        app::onClick(t.app, t.playback, Control::File1);
        return true;
    }
    channels::ChannelTexts texts() const {
        channels::ChannelTexts out;
        // Channels count from 1 and the array from 0.
        for (int n = 1; n <= 20; ++n) out[n - 1] = channels::channelText(t.app, n);
        return out;
    }
    void fill(const channels::ChannelTexts& texts) {
        for (int n = 1; n <= 20; ++n) channels::setChannelText(t.app, n, texts[n - 1]);
    }
    // Gives every channel its own text, so a shifted or swapped line shows up: "/m/" yields
    // "/m/1.mpg" to "/m/20.mpg".
    channels::ChannelTexts numbered(const std::string& prefix) const {
        channels::ChannelTexts out;
        for (int n = 1; n <= 20; ++n) out[n - 1] = prefix + std::to_string(n) + ".mpg";
        return out;
    }

    // Must stay declared before data, whose initializer reads t.dir; members are built in the
    // order they are declared.
    fakes::TestApp t;
    fs::path data = t.dir.path() / "mpdata";
};

TEST(PlaylistSave, UnassignedBoardIsTwentyPlaceholderLines) {
    Board b;
    b.save("empty");
    EXPECT_EQ(fakes::readFile(b.data / "empty.mlt"), placeholderLines());
    EXPECT_TRUE(b.t.messages.shown.empty());
    EXPECT_TRUE(b.select("empty.mlt"));  // listed at once
    ASSERT_TRUE(b.load("empty.mlt"));
    // Placeholder lines read back as placeholders, so a saved empty board is unassigned again
    // after loading.
    for (int n = 1; n <= 20; ++n) EXPECT_EQ(b.texts()[n - 1], "ch." + std::to_string(n));
}

TEST(PlaylistSave, RoundTripKeepsEveryByteOfTheNames) {
    Board b;
    channels::ChannelTexts texts = b.numbered("/m/");
    texts[0] = "/media/My Music/a  tone .mp3";
    texts[1] = "/home/u/音楽/曲 1.mp3";
    texts[2] = "ch.7";  // another channel's placeholder is a file name
    // These bytes are not valid UTF-8. File names on Linux are plain bytes, so nothing may convert
    // or replace them on the way.
    texts[3] = "/x/\x82\xa0\xff\xfe.mpg";
    texts[4] = std::string("/x/\t\x01 .avi");
    texts[19] = "ch.20";
    b.fill(texts);
    b.save("日本語 list");

    const std::string bytes = fakes::readFile(b.data / "日本語 list.mlt");
    EXPECT_EQ(bytes, channels::formatPlaylist(texts));
    // "ch.20" and its CR LF make seven bytes: the last line is ended like the others.
    EXPECT_EQ(bytes.substr(bytes.size() - 7), "ch.20\r\n");

    // Puts every channel back to its placeholder, so the texts compared below must have come from
    // the file.
    app::onDblClick(b.t.app, b.t.playback, labelControl(44));  // Reset
    // Reset itself assigns "Stop" to the player; cleared so that the check after loading sees the
    // load alone.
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
    // The old file is replaced under the same name, and nothing used on the way to it remains in
    // the folder.
    EXPECT_EQ(namesIn(b.data), std::set<std::string>{"x.mlt"});
}

TEST(PlaylistSave, RefusesNamesThatAreNoPlainFileNameAndSaysWhyInEnglish) {
    struct Case {
        std::string name;
        std::string reason;  // empty: any reason
    };
    // Length is counted in characters, not bytes: the sixteen kana take 48 bytes in UTF-8 and fail
    // for being sixteen, while fifteen of them pass in the next test. The name with a zero byte
    // needs its explicit length 3, or the literal would end after "a".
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
        // Looks one level up as well: "../evil" would end up next to mpdata, not in it.
        EXPECT_EQ(namesIn(b.t.dir.path()), std::set<std::string>{"mpdata"});
    }
}

TEST(PlaylistSave, FifteenCharactersAreAccepted) {
    // The limit itself is allowed, for kana of 45 bytes too. The third name shows that a dot
    // inside, a blank and a backslash are all accepted; a slash or a leading dot is not.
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
    // Writing a file below it makes x.mlt a folder with content, which a file cannot replace by
    // renaming.
    b.t.dir.write("mpdata/x.mlt/keep", "k");
    b.fill(b.numbered("/m/"));
    b.save("x");
    ASSERT_EQ(b.t.messages.shown.size(), 1u);
    EXPECT_NE(b.t.messages.shown[0].text.find("could not be saved"), std::string::npos);
    EXPECT_EQ(fakes::readFile(b.data / "x.mlt/keep"), "k");
    EXPECT_EQ(namesIn(b.data), std::set<std::string>{"x.mlt"});
    // A failed save leaves the board as it was, so the user can try another name.
    EXPECT_EQ(b.texts(), b.numbered("/m/"));
}

TEST(PlaylistSave, ADataFolderThatCannotExistFailsWithAReason) {
    Board b;
    b.t.dir.write("plain", "not a folder");
    // "plain" is a regular file, so no folder can be created beneath it, whatever the permissions.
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
    // The first line alone takes 46 bytes, so the limit of 64 set below falls inside the second
    // line and the write breaks off midway.
    b.fill(b.numbered("/a/much/longer/folder/name/than/before/"));

    // A file-size limit makes the write fail as a full disk would, even for root.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write return an error for the program to handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. Without privileges a lowered hard limit could not be raised
    // again, and later tests would run under it.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    b.save("x");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and handler are restored before the first check, because a failing ASSERT leaves the
    // test at once and would skip anything after it.
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_EQ(b.t.messages.shown.size(), 1u);
    EXPECT_NE(b.t.messages.shown[0].text.find("could not be saved"), std::string::npos);
    // The old content is complete, so the new text cannot have been written straight into x.mlt.
    EXPECT_EQ(fakes::readFile(b.data / "x.mlt"), old);
    EXPECT_EQ(namesIn(b.data), std::set<std::string>{"x.mlt"});
}

TEST(PlaylistSave, AChannelHoldingALineBreakIsNotSaved) {
    // A media file's name may hold a line break; one line per channel cannot keep it.
    Board b;
    const std::string old = channels::formatPlaylist(b.numbered("/old/"));
    b.t.dir.write("mpdata/x.mlt", old);
    b.fill(b.numbered("/m/"));
    // Saved as it stands, this would read back as "/m/a" for channel 4 and "b.mpg" for channel 5,
    // with every later channel moved down by one.
    channels::setChannelText(b.t.app, 4, "/m/a\nb.mpg");
    b.save("x");
    ASSERT_EQ(b.t.messages.shown.size(), 1u);
    // The message names the channel, since the user has to find and change it.
    EXPECT_NE(b.t.messages.shown[0].text.find("Channel 4"), std::string::npos);
    EXPECT_EQ(fakes::readFile(b.data / "x.mlt"), old);
}

TEST(PlaylistLines, LineEndsAndOnlyTheFirstTwentyLinesCount) {
    struct Case {
        std::string bytes;
        std::vector<std::string> first;  // the leading lines; the rest must be empty
    };
    Case long23;
    // Three lines more than there are channels; l21 to l23 must be dropped.
    for (int n = 1; n <= 23; ++n) {
        long23.bytes += "l" + std::to_string(n) + "\r\n";
        if (n <= 20) long23.first.push_back("l" + std::to_string(n));
    }
    // CR LF counts as one line end, a lone CR or LF as one each. So "a\r\r\nb" is a, an empty
    // line, b, and "a\n\rb" gives the same, as LF CR is no pair. Text after the last line end
    // still counts as a line, and a zero byte is kept as part of its line.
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
            // Lines beyond the given ones must be empty, which is how a short file shows in the
            // result.
            EXPECT_EQ(lines[i], i < c.first.size() ? c.first[i] : "") << i;
        }
    }
}

TEST(PlaylistLoad, AFileOfTwentyOneLinesLoadsItsFirstTwenty) {
    Board b;
    std::string bytes;
    for (int n = 1; n <= 21; ++n) bytes += "/m/" + std::to_string(n) + ".mpg\r\n";
    b.t.dir.write("mpdata/long.mlt", bytes);
    ASSERT_TRUE(b.load("long.mlt"));
    EXPECT_EQ(b.texts(), b.numbered("/m/"));
    // The extra line is not carried along: saving again writes twenty lines.
    b.save("again");
    EXPECT_EQ(fakes::readFile(b.data / "again.mlt"), channels::formatPlaylist(b.numbered("/m/")));
}

TEST(PlaylistLoad, MissingAndEmptyLinesLeaveTheChannelUnassigned) {
    Board b;
    // Old texts on every channel, so one that the load skipped would show.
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

    // A file of no bytes is a valid play list: it unassigns the whole board without a message.
    b.t.dir.write("mpdata/none.mlt", "");
    ASSERT_TRUE(b.load("none.mlt"));
    for (int n = 1; n <= 20; ++n) EXPECT_EQ(b.texts()[n - 1], "ch." + std::to_string(n));
    EXPECT_TRUE(b.t.messages.shown.empty());
}

TEST(PlaylistLoad, LoadButtonLoadsTheSelection) {
    Board b;
    b.t.dir.write("mpdata/x.mlt", channels::formatPlaylist(b.numbered("/m/")));
    ASSERT_TRUE(b.select("x.mlt"));
    // Label 31 reaches the same load as the click on the list entry.
    app::onClick(b.t.app, b.t.playback, labelControl(31));
    EXPECT_EQ(b.texts(), b.numbered("/m/"));
}

TEST(PlaylistLoad, AFileThatCannotBeReadChangesNoChannel) {
    struct Case {
        const char* what;
        // Swaps the listed file for something unreadable while its name stays the same.
        void (*replace)(const fs::path&);
    };
    const Case cases[] = {
        {"too large",
         [](const fs::path& p) {
             fakes::TempDir scratch;
             // Built elsewhere and then renamed over the old file. The inner block closes the
             // stream first, so the data is complete before the move.
             const fs::path big = scratch.path() / "big";
             {
                 std::string mib(1024 * 1024, 'a');
                 std::ofstream out(big, std::ios::binary);
                 // Two lines of 1 MiB each, 2097154 bytes with the line end: far fewer than twenty
                 // lines, so it is the size that is refused.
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
             // Opening a FIFO for reading normally waits for a writer, and none ever comes here; a
             // load that simply opened the path would hang the test.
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
        // Clicked directly, not through load(), which would read the list again before the click.
        app::onClick(b.t.app, b.t.playback, Control::File1);
        EXPECT_EQ(b.texts(), b.numbered("/kept/"));
        ASSERT_EQ(b.t.messages.shown.size(), 1u);
        EXPECT_EQ(b.t.messages.shown[0].title, "Play list");
        EXPECT_NE(b.t.messages.shown[0].text.find("could not be loaded"), std::string::npos);
    }
}

// A missing file is treated more quietly than an unreadable one: no message, just a fresh list.
TEST(PlaylistLoad, AVanishedFileChangesNothingAndIsNoLongerListed) {
    Board b;
    b.t.dir.write("mpdata/gone.mlt", channels::formatPlaylist(b.numbered("/new/")));
    ASSERT_TRUE(b.select("gone.mlt"));
    fs::remove(b.data / "gone.mlt");
    b.fill(b.numbered("/kept/"));
    // The list still shows gone.mlt at this point, so the handler finds out by itself that the
    // file is missing.
    app::onClick(b.t.app, b.t.playback, Control::File1);
    EXPECT_EQ(b.texts(), b.numbered("/kept/"));
    EXPECT_TRUE(b.t.messages.shown.empty());
    EXPECT_EQ(b.t.app.File1.count(), 0);
    // The selection goes with the entry, so a further Load or Del has nothing to act on.
    EXPECT_EQ(b.t.app.File1.selectedName(), "");
}

TEST(PlaylistLoadAndDel, WithNothingSelectedDoNothing) {
    Board b;
    b.t.dir.write("mpdata/x.mlt", channels::formatPlaylist(b.numbered("/new/")));
    b.t.app.File1.refresh();
    // A file is listed but not chosen, so the three clicks below must not fall back on the first
    // entry.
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
    // The list is checked without another refresh from the test, so the delete handler must have
    // read it again.
    EXPECT_EQ(b.t.app.File1.entries(), std::vector<std::string>{"b.mlt"});
    EXPECT_TRUE(b.t.messages.shown.empty());
}

TEST(PlaylistDel, AVanishedFileIsOnlyDroppedFromTheList) {
    Board b;
    b.t.dir.write("mpdata/a.mlt", "a\r\n");
    ASSERT_TRUE(b.select("a.mlt"));
    fs::remove(b.data / "a.mlt");
    // The user wanted the file gone and it is, so this counts as success and shows no message.
    app::onClick(b.t.app, b.t.playback, labelControl(33));
    EXPECT_EQ(b.t.app.File1.count(), 0);
    EXPECT_TRUE(b.t.messages.shown.empty());
}

TEST(PlaylistDel, NeverDeletesAFolderThatTookTheFilesPlace) {
    Board b;
    b.t.dir.write("mpdata/a.mlt", "a\r\n");
    ASSERT_TRUE(b.select("a.mlt"));
    fs::remove(b.data / "a.mlt");
    // The folder is left empty on purpose: std::filesystem::remove deletes an empty folder as
    // readily as a file, so the kind of entry has to be considered before deleting.
    fs::create_directory(b.data / "a.mlt");
    app::onClick(b.t.app, b.t.playback, labelControl(33));
    EXPECT_TRUE(fs::is_directory(b.data / "a.mlt"));
    ASSERT_EQ(b.t.messages.shown.size(), 1u);
    EXPECT_NE(b.t.messages.shown[0].text.find("could not be deleted"), std::string::npos);
}

}  // namespace
