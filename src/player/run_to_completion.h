// Events handled one at a time, each to its end: one raised while another is handled (by
// an effect, or by a listener told of it) waits behind it, never inside it.
#pragma once

#include <deque>
#include <utility>

namespace player {

template <class Event>
class RunToCompletion {
  public:
    // Handles `event` and then whatever was raised meanwhile, in order; while one is in
    // hand, only lines it up behind.
    template <class Handle>
    void run(Event event, Handle&& handle) {
        pending_.push_back(std::move(event));
        if (running_) return;
        running_ = true;
        struct Done {
            bool& running;
            ~Done() { running = false; }
        } done{running_};
        while (!pending_.empty()) {
            Event next = std::move(pending_.front());
            pending_.pop_front();
            handle(next);
        }
    }
    bool running() const { return running_; }

  private:
    std::deque<Event> pending_;
    bool running_ = false;
};

}  // namespace player
