#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "player/gst/media_probe.h"

namespace player::gst {

// How long the engine's request for the next file may wait for the logic to take over the
// file before it: a short file is read whole as it starts, while the one before still
// sounds. Only that source thread waits (the sound plays on from the queues), and any halt
// releases it at once, before its pipeline's state changes.
constexpr std::chrono::milliseconds kNextFileWait{500};

// Gapless hand-over. When the engine has read all of the current file it asks, on a
// streaming thread, for the next; the hinted name is handed over then if both files hold
// sound alone (from or to a file with pictures the engine's switch stalled for good).
// Once it starts, the logic decides through endOfStream whether it stays.
class GaplessHandOver {
  public:
    void setHint(const std::string& name) {
        std::lock_guard lock(mutex_);
        hint_ = name;
    }
    void setCurrent(const std::string& name) {
        std::lock_guard lock(mutex_);
        current_ = name;
        hint_.clear();
    }
    // Streaming thread: the uri to go on with, or empty to end as usual. Waits only a
    // moment for the logic to take over a prepared file that was read as it started, or
    // to finish taking it over: until then the hint for the file after is not there yet.
    std::string next() {
        std::unique_lock lock(mutex_);
        if (!prepared_.empty() || takingOver_) {
            const std::uint64_t seen = switches_;
            changed_.wait_for(lock, kNextFileWait,
                              [&] { return abandon_ || (switches_ != seen && !takingOver_); });
            if (abandon_ || !prepared_.empty() || takingOver_) return {};
        }
        if (hint_.empty()) return {};
        const std::string hint = hint_, current = current_;
        // The files are read without the lock: the window's thread takes it, and a read
        // may block (a dead mount).
        lock.unlock();
        std::string uri = fileUri(hint);
        if (uri.empty() || !soundOnly(current) || !soundOnly(hint)) return {};
        lock.lock();
        // Halted, or told of another file, meanwhile.
        if (abandon_ || hint_ != hint || current_ != current) return {};
        prepared_ = hint;
        preparedUri_ = uri;
        return uri;
    }
    // UI thread, at the start of another stream: the prepared file, if there is one.
    bool takePrepared(std::string& name, std::string& uri) {
        std::lock_guard lock(mutex_);
        if (prepared_.empty()) return false;
        name = std::move(prepared_);
        uri = std::move(preparedUri_);
        prepared_.clear();
        preparedUri_.clear();
        hint_.clear();
        takingOver_ = true;
        return true;
    }
    // The logic has had its say on a switch.
    void switched() {
        {
            std::lock_guard lock(mutex_);
            ++switches_;
            takingOver_ = false;
        }
        changed_.notify_all();
    }
    // Forgets the hint and the prepared file; whether one had been handed to the engine.
    bool reset() {
        std::lock_guard lock(mutex_);
        const bool ahead = !prepared_.empty();
        prepared_.clear();
        preparedUri_.clear();
        hint_.clear();
        takingOver_ = false;
        return ahead;
    }
    // Set while the streaming threads are being stopped: nothing waits then.
    void release(bool abandon) {
        {
            std::lock_guard lock(mutex_);
            abandon_ = abandon;
        }
        changed_.notify_all();
    }
    bool preparing() {
        std::lock_guard lock(mutex_);
        return !prepared_.empty();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string hint_, current_, prepared_, preparedUri_;
    std::uint64_t switches_ = 0;
    bool takingOver_ = false;  // between takePrepared and switched
    bool abandon_ = false;
};

}  // namespace player::gst
