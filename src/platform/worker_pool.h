// The blocking pool's workers, in plain C++: how answers reach the asking thread and how
// it is woken later are handed in, so the same pool runs under the toolkit and in tests.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "platform/blocking_pool.h"

namespace platform {

class WorkerPool final : public BlockingPool {
  public:
    struct Limits {
        // Workers that take requests; idle ones wait without waking.
        int workers = 3;
        // Workers left stuck in a call, each still a thread; past this, requests are refused.
        int maxStuck = 8;
        // A call that has run this long counts as stuck: another worker takes the queue.
        std::chrono::milliseconds stuckAfter{1000};
    };
    // Hands a task to the asking thread, to run there later; called from any thread, also
    // after the pool is gone (the poster must then drop the task).
    using Post = std::function<void(std::function<void()>)>;
    // On the asking thread: runs the task there after `ms`.
    using Later = std::function<void(int ms, std::function<void()>)>;
    // Starts a thread running the body, detached; false when no thread can be had. Tests
    // hand in one that fails.
    using Spawn = std::function<bool(std::function<void()> body)>;

    WorkerPool(Post post, Later later, Limits limits, Spawn spawn = {});
    // Never waits: idle workers end, a stuck one ends when its call returns, and answers
    // still to come are dropped.
    ~WorkerPool() override;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Only ever called on the asking thread.
    void submit(Request request) override;

    // Threads the pool has now, stuck ones included (at most workers + maxStuck).
    int threads() const;
    // Whether nothing is queued and every call still running counts as stuck: what was
    // asked has been done, but for calls that may never return.
    bool settled() const;

  private:
    struct Shared;
    // Looks again at the queue: refuses what can never start, starts a worker where one
    // is due, and asks to be woken while requests wait on busy workers.
    void reconsider();

    std::shared_ptr<Shared> shared_;
    Later later_;
    Spawn spawn_;
    bool wakeArmed_ = false;
    bool spawnFailed_ = false;  // said once on stderr until a thread starts again
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
