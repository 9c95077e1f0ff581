#pragma once

#include <gst/gst.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "player/gst/engine_hooks.h"
#include "player/gst/gst_handles.h"
#include "player/gst/gst_media_player.h"
#include "player/gst/video_sink.h"
#include "player/gst/view_target.h"

namespace player::gst {

// Steady milliseconds, for the watchdog and the state change bound.
inline std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One playbin and the thread that makes its state changes, so that a change that blocks
// (an open() that never returns, a sound server that does not answer) blocks that thread
// alone. A stuck pipeline is given up: it finishes its jobs, goes NULL and is freed on its
// own thread whenever it gets there.
class Pipeline {
  public:
    Pipeline(const std::string& audioSink, bool muted, std::shared_ptr<ViewTarget> view);
    ~Pipeline();
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    GstElement* playbin() const { return playbin_.get(); }
    Hooks& hooks() { return *hooks_; }
    // The pictures' own size, as the video output last saw it.
    PictureSize naturalSize() const { return video_ ? video_->natural() : PictureSize{}; }
    // Runs `job` on the worker after every job posted before.
    void post(std::function<void()> job);
    // A job has run for longer than the state change bound.
    bool stuck() const {
        const std::int64_t since = busySince_.load();
        return since != 0 && nowMs() - since > GstMediaPlayer::kStateChangeBoundMs;
    }
    bool busy() const { return busySince_.load() != 0; }
    // The audio output fell back to silence.
    bool silent() const { return silent_.load(); }
    // Lets go of the player, then goes NULL and is freed on the worker; waits up to
    // `wait` for that.
    static void retire(std::shared_ptr<Pipeline> self, std::chrono::milliseconds wait);

  private:
    void run();
    void makeSinks(const std::string& audioSink, std::shared_ptr<ViewTarget> view);

    ElementPtr playbin_;
    std::unique_ptr<VideoSink> video_;  // made on the worker, before any stream
    BusPtr bus_;
    std::unique_ptr<Hooks> hooks_ = std::make_unique<Hooks>();
    std::atomic<bool> silent_{false};
    std::atomic<std::int64_t> busySince_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool quit_ = false;
    std::shared_ptr<Pipeline> keepAlive_;
    std::shared_ptr<std::promise<void>> retired_;
    std::thread thread_;
};

}  // namespace player::gst
