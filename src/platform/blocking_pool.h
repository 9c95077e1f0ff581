// The one way the program reaches what may block for good: a file system that stops
// answering (a network share gone away) blocks even stat, and nothing bounds a call into
// the kernel. Such calls run on a few workers; their answers come back, later, on the
// thread that asked, as events. A worker stuck in one call is left to it and another takes
// the queue, up to a cap; past the cap a request is refused at once, never given a thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace platform {

class BlockingPool {
  public:
    // Runs on a worker; must own everything it uses (the asker may be gone when it runs).
    using Work = std::function<void()>;
    // Runs on the asking thread once `work` has run (`ran`), or soon when the request was
    // refused (`ran` false: `work` never runs, or it threw). The real pool never runs it
    // inside submit(). Once the pool is gone it never runs, and what it holds may be let
    // go on a worker.
    using Done = std::function<void(bool ran)>;

    struct Request {
        // What the request reaches (a folder, a file), for the refusal's text and the fakes.
        std::string what;
        // Requests of one lane run one at a time, in the order asked (a Save, then a Load of
        // the same file, read what was saved). A lane whose running request is stuck
        // refuses the next at once. Empty: no lane.
        std::string lane;
        Work work;
        Done done;
    };

    virtual ~BlockingPool() = default;
    virtual void submit(Request request) = 0;
};

// The text a refusal gives the user: "WHAT is not answering."
std::string notAnswering(const std::string& what);

// Runs `work` on the pool and hands its result to `done` on the asking thread; nullopt when
// the pool refused the request.
template <class Result>
void ask(BlockingPool& pool, std::string what, std::string lane, std::function<Result()> work,
         std::function<void(std::optional<Result>)> done) {
    auto result = std::make_shared<std::optional<Result>>();
    pool.submit({std::move(what), std::move(lane),
                 [result, work = std::move(work)] { *result = work(); },
                 [result, done = std::move(done)](bool ran) {
                     done(ran ? std::move(*result) : std::nullopt);
                 }});
}

// Numbers the requests of one kind, so that only the answer of the newest counts. Copies
// of a ticket stay safe to test after the kind's owner is gone.
class Newest {
  public:
    class Ticket {
      public:
        // Whether no newer request of the kind was made since, and its owner lives.
        bool current() const {
            const std::shared_ptr<std::uint64_t> latest = latest_.lock();
            return latest && *latest == id_;
        }

      private:
        friend class Newest;
        Ticket(std::weak_ptr<std::uint64_t> latest, std::uint64_t id)
            : latest_(std::move(latest)), id_(id) {}
        std::weak_ptr<std::uint64_t> latest_;
        std::uint64_t id_;
    };
    // A new request: every older ticket of the kind stops being current.
    Ticket next() { return Ticket(latest_, ++*latest_); }
    // Supersedes every ticket given so far.
    void drop() { ++*latest_; }

  private:
    std::shared_ptr<std::uint64_t> latest_ = std::make_shared<std::uint64_t>(0);
};

// Runs every request at once, inside submit, on the caller's thread (start-up before the
// event loop runs, and the logic's tests).
BlockingPool& runAtOnce();

}  // namespace platform
