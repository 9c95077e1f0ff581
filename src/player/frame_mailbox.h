// The hand-over of pictures from the engine's streaming threads to the window's thread.
// Only the latest counts: a picture not yet taken is replaced by the next one, and the
// window's thread is woken once for however many came meanwhile.
#pragma once

#include <mutex>
#include <optional>
#include <utility>

namespace player {

template <class Frame>
class FrameMailbox {
  public:
    // Streaming thread: whether the window's thread must be woken to take it, which is
    // so for the first picture since its last take.
    bool put(Frame frame) {
        std::lock_guard lock(mutex_);
        latest_ = std::move(frame);
        return !std::exchange(woken_, true);
    }
    // Window's thread, once woken: the latest picture, if one came since the last take.
    // A picture put after this wakes it again.
    std::optional<Frame> take() {
        std::lock_guard lock(mutex_);
        woken_ = false;
        return std::exchange(latest_, std::nullopt);
    }

  private:
    std::mutex mutex_;
    std::optional<Frame> latest_;
    bool woken_ = false;
};

}  // namespace player
