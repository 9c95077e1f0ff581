#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace player {

// Gapless hand-over. The files to go on with are prepared ahead by the window's thread:
// their uris found, on the pool. When the engine has read all of a file it asks, on a
// streaming thread, and is answered from those alone: it never waits for the window's
// thread and never reads a file. A file read whole before the window's thread has taken it
// over goes on to the one after it, prepared too. Once a handed file starts, the logic
// decides through endOfStream whether it stays.
//
// A file of several streams (sound and pictures) ends one stream at a time, and an end let
// through to the outputs waits there for the others: the engine's switch to the next file,
// made after the last, then waits for that one, for good. So the first end is held back
// and the next file taken at once, to be handed when the engine asks; where there is none,
// the ends go on and the file ends as usual.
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
        if (generation != generation_) claimed_ = passed_ = refused_ = switching_ = false;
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
        if (generation != generation_) return {};
        if (std::exchange(claimed_, false)) {
            switching_ = true;
            return handed_.back().uri;
        }
        if (passed_ || ahead_.empty()) {
            refused_ = true;
            return {};
        }
        handed_.push_back(std::move(ahead_.front()));
        ahead_.pop_front();
        switching_ = true;
        return handed_.back().uri;
    }
    // Streaming thread, in the run `generation`, as one stream of the file ends at the
    // outputs: whether that end is held back, the file to go on with taken. An end of the
    // file being left (one on its way while the engine switched) is held back too.
    bool holdStreamEnd(std::uint64_t generation) {
        std::lock_guard lock(mutex_);
        if (generation != generation_) return false;
        if (claimed_ || switching_) return true;
        if (passed_ || refused_ || ahead_.empty()) {
            passed_ = true;  // from now on the file ends as usual
            return false;
        }
        handed_.push_back(std::move(ahead_.front()));
        ahead_.pop_front();
        claimed_ = true;
        return true;
    }
    // Streaming thread: a file's stream has reached the outputs; the switch is through.
    void streamStarted() {
        std::lock_guard lock(mutex_);
        switching_ = false;
    }
    // Streaming thread: the streams start again from a seek, and will end again.
    void flushed() {
        std::lock_guard lock(mutex_);
        passed_ = refused_ = switching_ = false;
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
        claimed_ = passed_ = refused_ = switching_ = false;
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
    bool claimed_ = false;    // handed_.back() taken at a stream's end, not yet asked for
    bool passed_ = false;     // an end went on to the outputs: no switch from this file
    bool refused_ = false;    // the engine asked and got nothing: its ends go on
    bool switching_ = false;  // handed to the engine, its streams not yet at the outputs
};

}  // namespace player
