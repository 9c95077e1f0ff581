// What the fault tables share: a started program on a fresh working folder, and a watchdog
// that ends a run whose row blocks.
#pragma once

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

namespace faults {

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

inline bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// A file of 100 MiB that takes no disk space: the bytes, then a hole.
inline void writeHuge(const fs::path& p, const std::string& head) {
    {
        std::FILE* f = std::fopen(p.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(head.data(), 1, head.size(), f);
        ASSERT_EQ(::ftruncate(::fileno(f), 100LL * 1024 * 1024), 0);
        std::fclose(f);
    }
}

}  // namespace faults
