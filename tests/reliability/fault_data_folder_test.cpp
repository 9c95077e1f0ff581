// Faults made with real files under a running program: the data folder taken away while it
// runs, or no folder at all. Each table row says what the user should see; none may crash,
// block or lose a file.
#include <gtest/gtest.h>

#include "reliability/fault_fixture.h"

namespace {

using namespace faults;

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

}  // namespace
