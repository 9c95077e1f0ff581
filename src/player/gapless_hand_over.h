#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace player {

// Gapless hand-over. The files to go on with are prepared ahead by the window's thread:
// their uris found and each judged sound only (from or to a file with pictures the
// engine's switch stalled for good), on the pool. When the engine has read all of a file
// it asks, on a streaming thread, and is answered from those alone: it never waits for
// the window's thread and never reads a file. A file read whole before the window's
// thread has taken it over goes on to the one after it, prepared too. Once a handed file
// starts, the logic decides through endOfStream whether it stays.
class GaplessHandOver {
  public:
    struct File {
        std::string name, uri;
        bool operator==(const File&) const = default;
    };
    // Window's thread: the files after the current one, in order, for the engine's run
    // `generation`. Those handed already stay the engine's; the rest follow them, if the
    // order still holds, else none.
    void offer(const std::vector<File>& files, std::uint64_t generation) {
        std::lock_guard lock(mutex_);
        generation_ = generation;
        ahead_.clear();
        std::size_t same = 0;
        while (same < handed_.size() && same < files.size() && files[same] == handed_[same]) ++same;
        if (same < handed_.size()) return;
        ahead_.assign(files.begin() + static_cast<std::ptrdiff_t>(same), files.end());
    }
    // Streaming thread, in the run `generation`: the uri to go on with, or empty to end as
    // usual.
    std::string next(std::uint64_t generation) {
        std::lock_guard lock(mutex_);
        if (ahead_.empty() || generation != generation_) return {};
        handed_.push_back(std::move(ahead_.front()));
        ahead_.pop_front();
        return handed_.back().uri;
    }
    // Window's thread, at the start of another stream: the file handed first, if any.
    bool takePrepared(File& file) {
        std::lock_guard lock(mutex_);
        if (handed_.empty()) return false;
        file = std::move(handed_.front());
        handed_.pop_front();
        return true;
    }
    // Forgets what was offered and handed; whether one had been handed to the engine.
    bool reset() {
        std::lock_guard lock(mutex_);
        ahead_.clear();
        const bool handed = !handed_.empty();
        handed_.clear();
        return handed;
    }
    bool preparing() {
        std::lock_guard lock(mutex_);
        return !handed_.empty();
    }

  private:
    std::mutex mutex_;
    std::deque<File> ahead_, handed_;
    std::uint64_t generation_ = 0;
};

}  // namespace player
