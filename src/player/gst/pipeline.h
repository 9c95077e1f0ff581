#pragma once

#include <gst/gst.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "player/gst/engine_hooks.h"
#include "player/gst/gst_handles.h"
#include "player/gst/gst_media_player.h"
#include "player/gst/video_sink.h"
#include "player/view_target.h"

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
// own thread whenever it gets there, and nobody waits for that. Its jobs stay on its own
// thread rather than the blocking pool's: they must all run, in order, the last (NULL)
// above all, however long one before it takes, or its engine threads and its sound
// server stream are never let go; the pool refuses what waits behind a call it deems
// stuck. Instead the pipelines given up and not yet gone are capped here.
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
    // Lets go of the player, then goes NULL and is freed on the worker; never waits.
    static void retire(std::shared_ptr<Pipeline> self);
    // Pipelines given up whose worker has not finished yet, in the whole program. Each
    // holds its worker and the engine threads stuck with it.
    static int retiredAlive() { return retiredAlive_.load(); }
    // The most given up and not yet gone: a file that needs another pipeline past this
    // is refused (the media engine is not answering).
    static constexpr int kMaxRetired = 8;
    static bool mayRetire() { return retiredAlive() < kMaxRetired; }

  private:
    void run();
    void makeSinks(const std::string& audioSink, std::shared_ptr<ViewTarget> view);

    ElementPtr playbin_;
    ElementPtr outputs_;                // playbin's own bin of the outputs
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
    std::thread thread_;
    static inline std::atomic<int> retiredAlive_{0};
};

}  // namespace player::gst
