// The bounded pool under calls that block: a gate stands in for a file system that stops
// answering, and the asking thread's events are a queue the test runs by hand.
#include "platform/worker_pool.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A call that blocks until the gate opens, as a read of a dead mount does.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    void wait() {
        std::unique_lock lock(mutex);
        opened.wait(lock, [&] { return open; });
    }
    void release() {
        {
            const std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
};

// The asking thread's event queue and timers.
struct Asker {
    std::mutex mutex;
    std::deque<std::function<void()>> posted;
    std::vector<std::pair<int, std::function<void()>>> timers;

    platform::WorkerPool::Post post() {
        return [this](std::function<void()> task) {
            const std::lock_guard lock(mutex);
            posted.push_back(std::move(task));
        };
    }
    platform::WorkerPool::Later later() {
        return [this](int ms, std::function<void()> task) {
            timers.emplace_back(ms, std::move(task));
        };
    }
    // Runs the events posted until `until` holds, or gives up after two seconds.
    bool runUntil(const std::function<bool()>& until) {
        const auto end = std::chrono::steady_clock::now() + 2s;
        while (!until()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::function<void()> task;
            {
                const std::lock_guard lock(mutex);
                if (!posted.empty()) {
                    task = std::move(posted.front());
                    posted.pop_front();
                }
            }
            if (task)
                task();
            else
                std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    void fireTimers() {
        auto due = std::move(timers);
        timers.clear();
        for (auto& [ms, task] : due) task();
    }
};

platform::WorkerPool::Limits limits(int workers, int maxStuck) {
    return {workers, maxStuck, std::chrono::milliseconds(50)};
}

TEST(WorkerPool, AnswersComeBackOnTheAskingThreadNeverInsideSubmit) {
    Asker asker;
    platform::WorkerPool pool(asker.post(), asker.later(), limits(2, 2));
    std::thread::id ranOn, answeredOn;
    bool answered = false, ran = false;
    pool.submit({"/a", "", [&] { ranOn = std::this_thread::get_id(); },
                 [&](bool r) {
                     answeredOn = std::this_thread::get_id();
                     ran = r;
                     answered = true;
                 }});
    EXPECT_FALSE(answered);
    // A fresh worker takes it: nothing to look at again later (start-up asks before any
    // timer can run).
    EXPECT_TRUE(asker.timers.empty());
    ASSERT_TRUE(asker.runUntil([&] { return answered; }));
    EXPECT_TRUE(ran);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
}

TEST(WorkerPool, WithNoThreadToBeHadARequestIsRefusedAtOnceAndLaterOnesRunOnceThereIs) {
    Asker asker;
    bool threadsLeft = false;
    auto spawn = [&threadsLeft](std::function<void()> body) {
        if (!threadsLeft) return false;
        std::thread(std::move(body)).detach();
        return true;
    };
    platform::WorkerPool pool(asker.post(), asker.later(), limits(2, 2), spawn);
    std::optional<bool> first, second;
    pool.submit({"/a", "", [] {}, [&](bool ran) { first = ran; }});
    ASSERT_TRUE(asker.runUntil([&] { return first.has_value(); }));
    EXPECT_FALSE(*first);
    EXPECT_EQ(pool.threads(), 0);

    threadsLeft = true;
    pool.submit({"/a", "", [] {}, [&](bool ran) { second = ran; }});
    ASSERT_TRUE(asker.runUntil([&] { return second.has_value(); }));
    EXPECT_TRUE(*second);
}

TEST(WorkerPool, WorkThatThrowsIsAnsweredAsNotRunAndTheWorkerGoesOn) {
    Asker asker;
    platform::WorkerPool pool(asker.post(), asker.later(), limits(1, 1));
    std::optional<bool> threw, next;
    pool.submit({"/bad", "", [] { throw std::runtime_error("no such thing"); },
                 [&](bool ran) { threw = ran; }});
    pool.submit({"/good", "", [] {}, [&](bool ran) { next = ran; }});
    ASSERT_TRUE(asker.runUntil([&] { return threw && next; }));
    EXPECT_FALSE(*threw);
    EXPECT_TRUE(*next);
    EXPECT_EQ(pool.threads(), 1);
}

TEST(WorkerPool, AStuckCallHoldsUpNoOtherAndPastTheCapRequestsAreRefusedAtOnce) {
    Asker asker;
    Gate gate;
    platform::WorkerPool pool(asker.post(), asker.later(), limits(1, 2));
    int refused = 0, done = 0;
    const auto count = [&](bool ran) { ran ? ++done : ++refused; };
    // Three calls stick: one worker, then two more as each counts as stuck.
    for (int i = 0; i < 3; ++i) {
        pool.submit({"/dead", "", [&] { gate.wait(); }, count});
        std::this_thread::sleep_for(80ms);
        asker.fireTimers();
    }
    EXPECT_EQ(pool.threads(), 3);
    // Every worker is stuck and the cap is reached: refused at once, without a thread.
    pool.submit({"/local", "", [] {}, count});
    ASSERT_TRUE(asker.runUntil([&] { return refused == 1; }));
    EXPECT_EQ(pool.threads(), 3);
    EXPECT_EQ(done, 0);

    // The file system comes back: the stuck calls are answered, the extra workers end.
    gate.release();
    ASSERT_TRUE(asker.runUntil([&] { return done == 3; }));
    ASSERT_TRUE(asker.runUntil([&] { return pool.threads() == 1; }));
    pool.submit({"/local", "", [] {}, count});
    ASSERT_TRUE(asker.runUntil([&] { return done == 4; }));
}

TEST(WorkerPool, ARequestQueuedBehindASlowCallGetsAFreshWorkerOnceThatCallCountsAsStuck) {
    Asker asker;
    Gate gate;
    platform::WorkerPool pool(asker.post(), asker.later(), limits(1, 4));
    bool localDone = false, slowDone = false;
    pool.submit({"/slow", "", [&] { gate.wait(); }, [&](bool) { slowDone = true; }});
    pool.submit({"/local", "", [] {}, [&](bool ran) { localDone = ran; }});
    std::this_thread::sleep_for(80ms);
    ASSERT_FALSE(asker.timers.empty()) << "the pool asked to look again later";
    asker.fireTimers();
    EXPECT_TRUE(asker.runUntil([&] { return localDone; }));
    // The slow call is through with the gate and the asker before they go.
    gate.release();
    EXPECT_TRUE(asker.runUntil([&] { return slowDone; }));
}

TEST(WorkerPool, ALaneRunsInOrderAndRefusesBehindAStuckCall) {
    Asker asker;
    Gate gate;
    platform::WorkerPool pool(asker.post(), asker.later(), limits(3, 3));
    std::vector<int> order;
    std::mutex orderMutex;
    const auto note = [&](int i) {
        return [&, i] {
            const std::lock_guard lock(orderMutex);
            order.push_back(i);
        };
    };
    int answers = 0;
    for (int i = 0; i < 5; ++i) pool.submit({"/data", "data", note(i), [&](bool) { ++answers; }});
    ASSERT_TRUE(asker.runUntil([&] { return answers == 5; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));

    // A call of the lane sticks: what waits behind it, and what comes after, is refused.
    bool behindRan = true, afterRan = true, otherRan = false, stuckDone = false;
    pool.submit({"/data", "data", [&] { gate.wait(); }, [&](bool) { stuckDone = true; }});
    pool.submit({"/data", "data", [] {}, [&](bool ran) { behindRan = ran; }});
    std::this_thread::sleep_for(80ms);
    asker.fireTimers();
    pool.submit({"/data", "data", [] {}, [&](bool ran) { afterRan = ran; }});
    pool.submit({"/other", "", [] {}, [&](bool ran) { otherRan = ran; }});
    ASSERT_TRUE(asker.runUntil([&] { return !behindRan && !afterRan && otherRan; }));
    gate.release();
    EXPECT_TRUE(asker.runUntil([&] { return stuckDone; }));
}

TEST(WorkerPool, GoingAwayWaitsForNoStuckCallAndDropsItsAnswer) {
    Asker asker;
    auto gate = std::make_shared<Gate>();
    bool answered = false;
    const auto start = std::chrono::steady_clock::now();
    {
        platform::WorkerPool pool(asker.post(), asker.later(), limits(1, 1));
        pool.submit({"/dead", "", [gate] { gate->wait(); }, [&](bool) { answered = true; }});
        pool.submit({"/queued", "", [] {}, [&](bool) { answered = true; }});
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 200ms);
    gate->release();
    // The stuck call's answer reaches the asking thread's queue, which the real poster
    // drops once the pool is gone; the queued request never ran.
    const auto posted = [&] {
        const std::lock_guard lock(asker.mutex);
        return asker.posted.size();
    };
    for (int i = 0; i < 2000 && posted() == 0; ++i) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(posted(), 1u);
    EXPECT_FALSE(answered);
}

}  // namespace

// The program's end waits for this: what was asked is done, unless a call may never return.
TEST(WorkerPool, IsSettledOnceNothingWaitsAndEveryCallStillRunningCountsAsStuck) {
    Asker asker;
    Gate slow, dead;
    platform::WorkerPool pool(asker.post(), asker.later(), limits(1, 2));
    EXPECT_TRUE(pool.settled());
    bool slowDone = false, deadDone = false;
    pool.submit({"/dead", "", [&] { dead.wait(); }, [&](bool) { deadDone = true; }});
    EXPECT_FALSE(pool.settled()) << "a call just begun may yet return";
    std::this_thread::sleep_for(80ms);
    EXPECT_TRUE(pool.settled()) << "a stuck call is not waited for";
    pool.submit({"/slow", "data", [&] { slow.wait(); }, [&](bool) { slowDone = true; }});
    EXPECT_FALSE(pool.settled()) << "a request queued";
    asker.fireTimers();
    ASSERT_TRUE(asker.runUntil([&] { return pool.threads() == 2; }));
    EXPECT_FALSE(pool.settled()) << "a fresh call under way";
    slow.release();
    ASSERT_TRUE(asker.runUntil([&] { return slowDone; }));
    EXPECT_TRUE(pool.settled());
    // The gates outlive the calls waiting on them.
    dead.release();
    ASSERT_TRUE(asker.runUntil([&] { return deadDone; }));
}
