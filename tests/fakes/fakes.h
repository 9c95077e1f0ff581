// Test doubles for the services, and a fixture that builds an ProgramState on a temporary folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/toolkit.h"
#include "model/program_state.h"
#include "platform/blocking_pool.h"
#include "platform/folder_scan.h"
#include "platform/media_player.h"
#include "platform/services.h"
#include "platform/sound_devices.h"
#include "playback/playback_state.h"

namespace fakes {

// Records every call as a line such as "setFileName /a.mpg", "stop", "pause".
class FakePlayer : public platform::MediaPlayer {
  public:
    void setFileName(const std::string& name) override {
        name_ = name;
        nextName.clear();  // as the real player: a new file drops the hint
        state = hasFile() ? platform::PlayState::Playing : platform::PlayState::Stopped;
        calls.push_back("setFileName " + name);
    }
    std::string fileName() const override { return name_; }
    // Kept apart from `calls`, so the recorded sequences of the other calls stay as they were.
    void setNextFileName(const std::string& name) override {
        nextName = name;
        nextNames.push_back(name);
    }
    double position() const override { return position_; }
    double duration() const override { return length; }
    platform::MediaTags tags() const override { return fileTags; }
    void setPosition(double s) override {
        position_ = s;
        calls.push_back("setPosition " + std::to_string(s));
    }
    void setDisplaySize(platform::DisplaySize size) override {
        displaySize = static_cast<int>(size);
        calls.push_back("setDisplaySize " + std::to_string(displaySize));
    }
    bool mute() const override { return mute_; }
    void setMute(bool m) override {
        mute_ = m;
        calls.push_back(std::string("setMute ") + (m ? "true" : "false"));
    }
    bool controlPanel() const override { return panel_; }
    void setControlPanel(bool shown) override {
        panel_ = shown;
        calls.push_back(std::string("setControlPanel ") + (shown ? "true" : "false"));
    }
    void play() override {
        playing = true;
        if (hasFile()) state = platform::PlayState::Playing;
        calls.push_back("play");
    }
    void pause() override {
        playing = false;
        if (state == platform::PlayState::Playing) state = platform::PlayState::Paused;
        calls.push_back("pause");
    }
    void stop() override {
        playing = false;
        nextName.clear();
        state = platform::PlayState::Stopped;
        calls.push_back("stop");
    }
    void standBy() override { calls.push_back("standBy"); }
    // Kept until the test calls showNow(), as the picture asked for comes later.
    void whenShown(std::function<void()> then) override {
        shownThen = std::move(then);
        calls.push_back("whenShown");
    }
    void showNow() {
        if (auto then = std::exchange(shownThen, nullptr)) then();
    }
    void setListener(platform::PlayerListener* l) override { listener = l; }
    // Playing after play() or a new file, paused after pause(); `state` and `picture`
    // may be set directly to stand for what the engine found.
    platform::PlayState playState() const override { return state; }
    bool hasPicture() const override { return picture; }
    std::optional<platform::PictureTime> shownPicture() const override { return picture_; }
    bool hasFile() const { return !name_.empty() && name_ != "Stop"; }

    // Names handed to setFileName, in order.
    std::vector<std::string> assigned() const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind("setFileName ", 0) == 0) out.push_back(c.substr(12));
        return out;
    }

    std::vector<std::string> calls;
    platform::PlayState state = platform::PlayState::Stopped;
    bool picture = false;
    std::optional<platform::PictureTime> picture_;  // the picture up, as the engine shows it
    double length = 0.0;                            // seconds
    platform::MediaTags fileTags;                   // what the file's tags say
    std::string nextName;                           // the hint in force
    std::vector<std::string> nextNames;             // every hint given, in order
    int displaySize = 0;
    bool playing = false;
    platform::PlayerListener* listener = nullptr;
    std::function<void()> shownThen;
    std::string name_;
    double position_ = 0;
    bool mute_ = false;
    bool panel_ = false;
};

// A table of devices; each entry says whether its capability query succeeds, whether it
// has volume control, and its packed volume.
class FakeSoundDevices : public platform::SoundDevices {
  public:
    struct Device {
        bool queryOk = true;
        bool volumeControl = true;
        bool readOk = true;
        std::uint32_t volume = 0;
        int writes = 0;
    };
    std::vector<Device> devices;

    int count() override { return static_cast<int>(devices.size()); }
    std::optional<bool> hasVolumeControl(int i) override {
        const Device& d = devices.at(static_cast<std::size_t>(i));
        if (!d.queryOk) return std::nullopt;
        return d.volumeControl;
    }
    std::optional<std::uint32_t> readVolume(int i) override {
        const Device& d = devices.at(static_cast<std::size_t>(i));
        if (!d.readOk) return std::nullopt;
        return d.volume;
    }
    bool writeVolume(int i, std::uint32_t packed) override {
        Device& d = devices.at(static_cast<std::size_t>(i));
        d.volume = packed;
        ++d.writes;
        return true;
    }
};

class FakeScreen : public platform::Screen {
  public:
    int w = 1024, h = 768;
    int width() const override { return w; }
    int height() const override { return h; }
};

class FakePointer : public platform::Pointer {
  public:
    platform::Point pos;
    platform::Point position() const override { return pos; }
};

class FakeClock : public platform::Clock {
  public:
    std::uint32_t now = 1000;
    std::uint32_t tickCount() const override { return now; }
};

// Returns the given values in turn, then repeats the last one (0 when none given).
class FakeRandom : public platform::Random {
  public:
    std::vector<float> values;
    std::size_t next_ = 0;
    float next() override {
        if (values.empty()) return 0.0f;
        const float v = values[std::min(next_, values.size() - 1)];
        ++next_;
        return v;
    }
};

class FakeMessageBox : public platform::MessageBox {
  public:
    struct Shown {
        std::string text, title;
    };
    std::vector<Shown> shown;
    void show(const std::string& text, const std::string& title) override {
        shown.push_back({text, title});
    }
};

// Tasks run only when the test says so.
class FakeScheduler : public platform::Scheduler {
  public:
    struct Task {
        Id id;
        int ms;
        std::function<void()> fn;
    };
    std::vector<Task> pending;
    Id nextId = 1;
    Id singleShot(int ms, std::function<void()> task) override {
        pending.push_back({nextId, ms, std::move(task)});
        return nextId++;
    }
    void cancel(Id id) override {
        std::erase_if(pending, [id](const Task& t) { return t.id == id; });
    }
    // Runs every task pending now (not ones they schedule).
    void runAll() {
        std::vector<Task> now;
        now.swap(pending);
        for (auto& t : now) t.fn();
    }
};

class FakeEnlargedWindow : public platform::EnlargedWindow {
  public:
    std::unique_ptr<FakePlayer> player;
    bool shown = false;
    int created = 0;
    platform::MediaPlayer& ensurePlayer() override {
        if (!player) {
            player = std::make_unique<FakePlayer>();
            ++created;
        }
        return *player;
    }
    void show() override {
        ensurePlayer();
        shown = true;
    }
    void close() override {
        shown = false;
        player.reset();
    }
    bool isOpen() const override { return player != nullptr; }
};

// Reads at once, as the program's lists did on their own thread; with `hold` set each read
// waits, unread, until the test finishes it, as a slow or dead mount would make it wait.
class FakeFolderReader : public platform::FolderReader {
  public:
    struct Held {
        std::string what;
        Read read;
        Done done;
    };
    bool hold = false;
    std::vector<Held> held;

    void read(const std::string& what, Read read, Done done) override {
        if (!hold) return done(read());
        held.push_back({what, std::move(read), std::move(done)});
    }
    // The names of the reads held, oldest first.
    std::vector<std::string> waiting() const;
    // Finishes the oldest held read of `what`: it reads now, or gives `instead` when set.
    // False when no such read is held.
    bool finish(const std::string& what, std::optional<platform::Listing> instead = {});
    // Finishes every read held now, oldest first (not the ones they ask for).
    void finishAll();
};

// Runs each request at once, answering inside submit; with `hold` set each waits, unrun,
// until the test finishes or refuses it, as a slow or dead file system would make it wait.
class FakeBlockingPool : public platform::BlockingPool {
  public:
    bool hold = false;
    std::vector<Request> held;

    void submit(Request request) override {
        if (hold) return held.push_back(std::move(request));
        if (request.work) request.work();
        if (request.done) request.done(true);
    }
    // What the requests held reach, oldest first.
    std::vector<std::string> waiting() const {
        std::vector<std::string> out;
        for (const Request& r : held) out.push_back(r.what);
        return out;
    }
    // Runs the oldest held request (its work, then its answer); false when none is held.
    bool finishOldest() { return settleOldest(true); }
    // Refuses the oldest held request, as a pool whose workers are all stuck does.
    bool refuseOldest() { return settleOldest(false); }
    void finishAll() {
        while (finishOldest()) {
        }
    }

  private:
    bool settleOldest(bool run) {
        if (held.empty()) return false;
        Request r = std::move(held.front());
        held.erase(held.begin());
        if (run && r.work) r.work();
        if (r.done) r.done(run);
        return true;
    }
};

// A temporary folder removed with the object.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Writes a file below the folder, creating its parents.
    std::filesystem::path write(const std::string& relative, const std::string& bytes) const;

  private:
    std::filesystem::path path_;
};

// Fakes to put in place of TestApp's own in services().
struct Swap {
    platform::MediaPlayer* player = nullptr;
    platform::Random* random = nullptr;
    platform::EnlargedWindow* form3 = nullptr;
};

// Every fake plus an ProgramState whose working folder is a fresh temporary folder.
struct TestApp {
    TestApp();
    // The fakes as an ProgramState's services, for another ProgramState on the same fakes.
    model::Services services(Swap swap = {});
    // Runs start-up; returns its result.
    bool start();

    TempDir dir;
    FakePlayer player;
    FakeSoundDevices sound;
    FakeScreen screen;
    FakePointer pointer;
    FakeClock clock;
    FakeRandom random;
    FakeMessageBox messages;
    FakeScheduler scheduler;
    FakeEnlargedWindow form3;
    FakeFolderReader folders;
    FakeBlockingPool pool;
    playback::PlaybackState playback;
    app::ToolkitEmulation toolkit{playback};
    model::ProgramState app;
};

std::string readFile(const std::filesystem::path& p);

}  // namespace fakes
