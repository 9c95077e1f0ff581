// Faults made with real files under a running program: the data folder taken away, its
// files replaced by things that are no files, the shown folder deleted, folders that
// cannot be read and names that are hard to carry. Each table row says what the user
// should see; none may crash, block or lose a file.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/events.h"
#include "channels/channel_board.h"
#include "channels/playlist_files.h"
#include "fakes/fakes.h"
#include "model/controls.h"
#include "model/program_state.h"
#include "playback/play_queue.h"

namespace {

namespace fs = std::filesystem;
using model::Control;
using model::labelControl;
using Texts = std::vector<std::string>;

// A row that blocks (say, on a FIFO) ends the run with its name instead of hanging it.
class Watchdog {
  public:
    explicit Watchdog(std::string row, int seconds = 20)
        : row_(std::move(row)), thread_([this, seconds] {
              std::unique_lock lock(m_);
              if (!cv_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
                  std::fprintf(stderr, "row blocked: %s\n", row_.c_str());
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(m_);
            done_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

  private:
    std::string row_;
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread thread_;
};

// A started program with one sound device, on a fresh working folder.
struct Running {
    Running() {
        t.sound.devices.push_back({});
        t.start();
    }
    fs::path data() const { return t.dir.path() / "mpdata"; }
    model::ProgramState& a() { return t.app; }
    const std::string& channel(int n) { return channels::channelText(t.app, n); }
    bool selectPlaylist(const std::string& name) {
        t.app.File1.refresh();
        const auto& e = t.app.File1.entries();
        const auto it = std::find(e.begin(), e.end(), name);
        if (it == e.end()) return false;
        t.app.File1.setSelectionIndex(static_cast<int>(it - e.begin()));
        return true;
    }
    void save(const std::string& name) {
        t.app.form1.setCaption(Control::Text1, name);
        app::onClick(t.app, t.playback, labelControl(30));
    }
    bool switchListed(const std::string& pattern) const {
        const auto& e = t.app.store.List5.entries();
        return std::find(e.begin(), e.end(), pattern) != e.end();
    }
    fakes::TestApp t;
};

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// A file of 100 MiB that takes no disk space: the bytes, then a hole.
void writeHuge(const fs::path& p, const std::string& head) {
    {
        std::FILE* f = std::fopen(p.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(head.data(), 1, head.size(), f);
        ASSERT_EQ(::ftruncate(::fileno(f), 100LL * 1024 * 1024), 0);
        std::fclose(f);
    }
}

// ---------------------------------------------------------------------------------------
// The data folder taken away while the program runs.

// Keeps every file write beyond zero bytes failing, as on a full disk, while it lives.
class FullDisk {
  public:
    FullDisk() {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = old_;
        none.rlim_cur = 0;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &none) == 0;
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    bool ok() const { return ok_; }

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
    bool ok_ = false;
};

// The folder bound read-only onto itself while it lives.
class ReadOnlyMount {
  public:
    explicit ReadOnlyMount(fs::path folder) : folder_(std::move(folder)) {
        mounted_ = ::mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) == 0;
        if (mounted_)
            ok_ = ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                          nullptr) == 0;
    }
    ~ReadOnlyMount() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;
    bool ok() const { return ok_; }

  private:
    fs::path folder_;
    bool mounted_ = false;
    bool ok_ = false;
};

enum class DataFault { Removed, ReplacedByAFile, ReadOnly, DiskFull };

struct DataRow {
    const char* what;
    DataFault fault;
    bool loads;         // Load still reads the saved play list
    bool delMessage;    // Del says it could not delete
    bool keptAfterDel;  // the play list is still there after Del
};

// What the user saw, gathered while the fault held so that nothing is written meanwhile.
struct DataSeen {
    bool switchOn = false, avi = false, aviAfterOff = true;
    std::string pattern;
    bool writable = true;
    std::vector<fakes::FakeMessageBox::Shown> saveMessages, loadMessages, delMessages;
    std::string channel1;
};

TEST(FaultDataFolder, SwitchesKeepWorkingAndSaveSaysWhy) {
    const DataRow rows[] = {
        {"removed", DataFault::Removed, false, false, false},
        // Load finds the file gone and re-reads the list, so Del has nothing selected.
        {"replaced by a regular file", DataFault::ReplacedByAFile, false, false, false},
        {"read-only", DataFault::ReadOnly, true, true, true},
        {"disk full", DataFault::DiskFull, true, false, false},
    };
    std::string notRun;  // rows this machine cannot set up; the others still run
    for (const DataRow& row : rows) {
        SCOPED_TRACE(row.what);
        Watchdog dog(row.what);
        Running r;
        model::ProgramState& a = r.a();
        channels::setChannelText(a, 1, "/m/a.mpg");
        r.save("keep");
        ASSERT_TRUE(r.selectPlaylist("keep.mlt"));
        channels::setChannelText(a, 1, "/m/changed.mpg");
        ASSERT_TRUE(r.t.messages.shown.empty());

        std::optional<ReadOnlyMount> ro;
        std::optional<FullDisk> full;
        DataSeen seen;
        switch (row.fault) {
            case DataFault::Removed:
                fs::remove_all(r.data());
                break;
            case DataFault::ReplacedByAFile:
                fs::remove_all(r.data());
                r.t.dir.write("mpdata", "someone's file");
                break;
            case DataFault::ReadOnly:
                ro.emplace(r.data());
                if (!ro->ok()) {
                    notRun += std::string(notRun.empty() ? "" : ", ") + row.what;
                    continue;
                }
                break;
            case DataFault::DiskFull:
                break;
        }
        {
            if (row.fault == DataFault::DiskFull) full.emplace();
            app::onCheckToggled(a, 3, true);
            seen.switchOn = a.form1.checked(model::checkBoxControl(3));
            seen.avi = r.switchListed("*.avi") && r.switchListed("*.AVI");
            seen.pattern = a.File2.pattern();
            app::onCheckToggled(a, 3, false);
            seen.aviAfterOff = r.switchListed("*.avi") || r.switchListed("*.AVI");
            seen.writable = a.dataFolderWritable;

            r.save("other");
            seen.saveMessages = r.t.messages.shown;
            r.t.messages.shown.clear();
            app::onClick(a, r.t.playback, labelControl(31));
            seen.loadMessages = r.t.messages.shown;
            r.t.messages.shown.clear();
            seen.channel1 = r.channel(1);
            r.selectPlaylist("keep.mlt");
            app::onClick(a, r.t.playback, labelControl(33));
            seen.delMessages = r.t.messages.shown;
            full.reset();
        }
        EXPECT_TRUE(seen.switchOn);
        EXPECT_TRUE(seen.avi);
        EXPECT_NE(seen.pattern.find("*.avi"), std::string::npos) << seen.pattern;
        EXPECT_FALSE(seen.aviAfterOff);
        EXPECT_FALSE(seen.writable);

        ASSERT_EQ(seen.saveMessages.size(), 1u);
        EXPECT_EQ(seen.saveMessages[0].title, "Play list");
        EXPECT_TRUE(startsWith(seen.saveMessages[0].text, "The play list could not be saved.\n"))
            << seen.saveMessages[0].text;
        EXPECT_NE(seen.saveMessages[0].text.find("other.mlt"), std::string::npos);

        EXPECT_TRUE(seen.loadMessages.empty());
        EXPECT_EQ(seen.channel1, row.loads ? "/m/a.mpg" : "/m/changed.mpg");
        EXPECT_EQ(seen.delMessages.size(), row.delMessage ? 1u : 0u);
        ro.reset();
        EXPECT_EQ(fs::exists(r.data() / "keep.mlt"), row.keptAfterDel);
        EXPECT_FALSE(fs::exists(r.data() / "other.mlt"));
        if (row.fault == DataFault::ReplacedByAFile) {
            EXPECT_EQ(fakes::readFile(r.data()), "someone's file");
        }
        if (fs::is_directory(r.data())) {
            for (const auto& e : fs::directory_iterator(r.data()))
                EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos)
                    << e.path();
        }
    }
    if (!notRun.empty()) GTEST_SKIP() << "not run here (no read-only bind mount): " << notRun;
}

struct NoFolderRow {
    const char* what;
    std::function<void(const fs::path&)> make;
    fs::file_type left;  // what stands there afterwards, untouched
};

TEST(FaultDataFolder, StartsWhenTheDataFolderIsNoFolder) {
    const NoFolderRow rows[] = {
        {"a regular file",
         [](const fs::path& p) {
             std::FILE* f = std::fopen(p.c_str(), "wb");
             std::fputs("mine", f);
             std::fclose(f);
         },
         fs::file_type::regular},
        {"a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }, fs::file_type::fifo},
        {"a dangling link",
         [](const fs::path& p) { fs::create_symlink(p.parent_path() / "nowhere", p); },
         fs::file_type::symlink},
        {"a link to itself", [](const fs::path& p) { fs::create_symlink(p, p); },
         fs::file_type::symlink},
    };
    for (const NoFolderRow& row : rows) {
        SCOPED_TRACE(row.what);
        Watchdog dog(row.what);
        fakes::TestApp t;
        t.sound.devices.push_back({});
        const fs::path data = t.dir.path() / "mpdata";
        row.make(data);
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(t.start());
        model::ProgramState& a = t.app;
        EXPECT_TRUE(a.form1.checked(model::checkBoxControl(1)));
        EXPECT_TRUE(a.form1.checked(model::checkBoxControl(2)));
        EXPECT_EQ(a.store.List5.entries(), (Texts{"*.mpg", "*.MPG", "*.mp3", "*.MP3"}));
        EXPECT_EQ(a.form1.timerInterval(), 10);  // start-up ran to its end
        // A switch still works, in memory; the problem is said once, not once per switch.
        app::onCheckToggled(a, 4, true);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(a.File2.pattern(), "*.mpg;*.MPG;*.mp3;*.MP3;*.wav;*.WAV");
        EXPECT_NE(said.find("cannot be written"), std::string::npos);
        EXPECT_EQ(said.find("cannot be written"), said.rfind("cannot be written"));
        EXPECT_FALSE(a.dataFolderWritable);
        EXPECT_EQ(a.File1.count(), 0);
        EXPECT_EQ(fs::symlink_status(data).type(), row.left);
        if (row.left == fs::file_type::regular) {
            EXPECT_EQ(fakes::readFile(data), "mine");
        }

        a.form1.setCaption(Control::Text1, "x");
        app::onClick(a, t.playback, labelControl(30));
        ASSERT_EQ(t.messages.shown.size(), 1u);
        EXPECT_TRUE(startsWith(t.messages.shown[0].text, "The play list could not be saved."));
        EXPECT_EQ(fs::symlink_status(data).type(), row.left);
    }
}

// ---------------------------------------------------------------------------------------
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

// ---------------------------------------------------------------------------------------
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
