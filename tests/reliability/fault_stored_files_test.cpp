// Faults made with real files under a running program: a switch file or a play-list file
// replaced by something that is no small text file. Each table row says what the user
// should see; none may crash, block or lose a file.
#include <gtest/gtest.h>

#include "reliability/fault_fixture.h"

namespace {

using namespace faults;

// A switch file or a play-list file replaced by something that is no small text file.

enum class Kind { Folder, Fifo, Huge, Bytes, DeviceLink };

void replaceWith(const fs::path& p, Kind kind, const std::string& bytes) {
    std::error_code ec;
    fs::remove_all(p, ec);
    switch (kind) {
        case Kind::Folder:
            fs::create_directory(p);
            fs::create_directory(p / "inside");
            break;
        case Kind::Fifo:
            ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
            break;
        case Kind::Huge:
            writeHuge(p, bytes);
            break;
        case Kind::DeviceLink:
            fs::create_symlink("/dev/zero", p);
            break;
        case Kind::Bytes: {
            std::FILE* f = std::fopen(p.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
            break;
        }
    }
}

const std::string kBinary = std::string("on\r\n\0\xff\xfe\x80\r\n", 10);

struct SwitchRow {
    const char* what;
    Kind kind;
    std::string bytes;
    bool on;  // the switch as start-up reads it
};

TEST(FaultSwitchFile, ReadsAsOffUnlessItsFirstLineIsOnAndTogglingStillWorks) {
    const SwitchRow rows[] = {
        {"a folder", Kind::Folder, "", false},
        {"a FIFO", Kind::Fifo, "", false},
        {"100 MiB beginning with on", Kind::Huge, "on\r\n", false},
        {"on, then NUL and invalid UTF-8", Kind::Bytes, kBinary, true},
        {"NUL inside the first line", Kind::Bytes, std::string("on\0\r\n", 5), false},
        {"invalid UTF-8 only", Kind::Bytes, "\xff\xfe\xc3", false},
        {"NUL bytes only", Kind::Bytes, std::string(64, '\0'), false},
        {"a link to an endless device", Kind::DeviceLink, "", false},
    };
    for (const SwitchRow& row : rows) {
        SCOPED_TRACE(row.what);
        Watchdog dog(row.what);
        fakes::TestApp t;
        t.sound.devices.push_back({});
        const fs::path file = t.dir.path() / "mpdata" / "check3.set";
        fs::create_directories(file.parent_path());
        replaceWith(file, row.kind, row.bytes);
        ASSERT_TRUE(t.start());
        model::ProgramState& a = t.app;
        EXPECT_EQ(a.form1.checked(model::checkBoxControl(3)), row.on);
        EXPECT_EQ(a.File2.pattern().find("*.avi") != std::string::npos, row.on);

        app::onCheckToggled(a, 3, !row.on);
        EXPECT_EQ(a.form1.checked(model::checkBoxControl(3)), !row.on);
        EXPECT_EQ(a.File2.pattern().find("*.avi") != std::string::npos, !row.on);
        if (row.kind == Kind::Folder) {
            // The folder is somebody's: it stays, the switch lives in memory.
            EXPECT_TRUE(fs::is_directory(file / "inside"));
            EXPECT_FALSE(a.dataFolderWritable);
        } else {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
            EXPECT_EQ(fakes::readFile(file), row.on ? "off\r\n" : "on\r\n");
            EXPECT_TRUE(a.dataFolderWritable);
        }
        EXPECT_TRUE(t.messages.shown.empty());
    }
}

struct PlaylistRow {
    const char* what;
    Kind kind;
    std::string bytes;
    std::optional<Texts> loaded;  // the twenty channels after Load; nullopt: a message
    bool saves;                   // Save under the same name replaces it
};

// The first channels as given, the others unassigned.
Texts board(Texts first) {
    for (int n = static_cast<int>(first.size()) + 1; n <= 20; ++n)
        first.push_back(channels::placeholder(n));
    return first;
}

TEST(FaultPlaylistFile, LoadSaveAndDelOnWhatTookTheFilesPlace) {
    const PlaylistRow rows[] = {
        {"a folder", Kind::Folder, "", std::nullopt, false},
        {"a FIFO", Kind::Fifo, "", std::nullopt, true},
        {"100 MiB", Kind::Huge, "/a.mpg\r\n", std::nullopt, true},
        {"NUL and invalid UTF-8 inside names", Kind::Bytes,
         std::string("/m/a\0b.mpg\r\n/m/\xff\xfe.mp3\r\n\x80\r\n", 26),
         board({std::string("/m/a\0b.mpg", 10), "/m/\xff\xfe.mp3", "\x80"}), true},
        {"only NUL bytes, no line end", Kind::Bytes, std::string(300, '\0'),
         board({std::string(300, '\0')}), true},
        {"a link to an endless device", Kind::DeviceLink, "", std::nullopt, true},
        {"just over the size a play list can have", Kind::Bytes, std::string(1024 * 1024 + 1, 'x'),
         std::nullopt, true},
    };
    for (const PlaylistRow& row : rows) {
        SCOPED_TRACE(row.what);
        Watchdog dog(row.what);
        Running r;
        model::ProgramState& a = r.a();
        r.t.dir.write("mpdata/x.mlt", "/old.mpg\r\n");
        ASSERT_TRUE(r.selectPlaylist("x.mlt"));
        const fs::path file = r.data() / "x.mlt";
        replaceWith(file, row.kind, row.bytes);  // after the list was read
        Texts before;
        for (int n = 1; n <= 20; ++n) {
            channels::setChannelText(a, n, "/kept/" + std::to_string(n) + ".mpg");
            before.push_back(r.channel(n));
        }

        app::onClick(a, r.t.playback, labelControl(31));
        Texts after;
        for (int n = 1; n <= 20; ++n) after.push_back(r.channel(n));
        if (row.loaded) {
            EXPECT_EQ(after, *row.loaded);
            EXPECT_TRUE(r.t.messages.shown.empty());
            // A channel hands its bytes to the player unchanged.
            app::onClick(a, r.t.playback, labelControl(1));
            EXPECT_EQ(r.t.player.fileName(), (*row.loaded)[0]);
        } else {
            EXPECT_EQ(after, before);
            ASSERT_EQ(r.t.messages.shown.size(), 1u);
            EXPECT_TRUE(
                startsWith(r.t.messages.shown[0].text, "The play list could not be loaded."))
                << r.t.messages.shown[0].text;
        }
        r.t.messages.shown.clear();

        channels::ChannelTexts shown;
        for (int n = 1; n <= 20; ++n) shown[static_cast<std::size_t>(n - 1)] = r.channel(n);
        r.save("x");
        if (row.saves) {
            EXPECT_TRUE(r.t.messages.shown.empty());
            EXPECT_EQ(fakes::readFile(file), channels::formatPlaylist(shown));
        } else {
            ASSERT_EQ(r.t.messages.shown.size(), 1u);
            EXPECT_TRUE(fs::is_directory(file / "inside"));
        }
        r.t.messages.shown.clear();

        ASSERT_TRUE(r.selectPlaylist("x.mlt") || row.kind == Kind::Folder);
        if (row.kind == Kind::Folder) {
            // The list no longer shows the folder; Del has nothing to act on.
            app::onClick(a, r.t.playback, labelControl(33));
            EXPECT_TRUE(fs::is_directory(file / "inside"));
        } else {
            app::onClick(a, r.t.playback, labelControl(33));
            EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
            EXPECT_TRUE(r.t.messages.shown.empty());
        }
    }
}

}  // namespace
