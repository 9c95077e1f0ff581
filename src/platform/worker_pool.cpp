#include "platform/worker_pool.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

namespace {

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Shared by the pool and its threads; a thread keeps it alive for as long as it runs, so a
// thread stuck past the pool's end touches nothing freed.
struct WorkerPool::Shared {
    struct Slot {
        std::int64_t busySince = 0;  // 0: waiting for work
    };
    struct Lane {
        std::int64_t busySince = 0;  // 0: free
    };

    Shared(Post p, Limits l) : post(std::move(p)), limits(l) {}

    Post post;
    const Limits limits;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Request> queue;
    std::list<std::shared_ptr<Slot>> slots;
    std::map<std::string, Lane> lanes;
    bool closed = false;

    bool stuck(std::int64_t since, std::int64_t now) const {
        return since != 0 && now - since >= limits.stuckAfter.count();
    }
    bool laneFree(const std::string& lane) const {
        if (lane.empty()) return true;
        const auto it = lanes.find(lane);
        return it == lanes.end() || it->second.busySince == 0;
    }
    bool laneStuck(const std::string& lane, std::int64_t now) const {
        if (lane.empty()) return false;
        const auto it = lanes.find(lane);
        return it != lanes.end() && stuck(it->second.busySince, now);
    }
    int notStuck(std::int64_t now) const {
        return static_cast<int>(std::count_if(
            slots.begin(), slots.end(), [&](const auto& s) { return !stuck(s->busySince, now); }));
    }

    // The refused requests' answers go out after the lock is let go.
    static void refuse(Post& post, std::vector<Request> refused) {
        for (Request& r : refused) {
            if (r.done) post([done = std::move(r.done)] { done(false); });
        }
    }

    static void run(const std::shared_ptr<Shared>& self, const std::shared_ptr<Slot>& slot) {
        std::unique_lock lock(self->mutex);
        for (;;) {
            // One that came back from being stuck, with enough others at work, ends.
            if (self->closed || self->notStuck(nowMs()) > self->limits.workers) break;
            const auto next =
                std::find_if(self->queue.begin(), self->queue.end(),
                             [&](const Request& r) { return self->laneFree(r.lane); });
            if (next == self->queue.end()) {
                self->wake.wait(lock);
                continue;
            }
            Request request = std::move(*next);
            self->queue.erase(next);
            const std::int64_t start = nowMs();
            slot->busySince = start;
            if (!request.lane.empty()) self->lanes[request.lane].busySince = start;
            lock.unlock();
            bool ran = true;
            try {
                if (request.work) request.work();
            } catch (const std::exception& e) {
                // A fault of the work, not of the pool: its asker is told it did not run.
                ran = false;
                std::fprintf(stderr, "channel-player: %s: %s\n", request.what.c_str(), e.what());
            } catch (...) {
                ran = false;
            }
            request.work = nullptr;
            if (request.done) self->post([ran, done = std::move(request.done)] { done(ran); });
            lock.lock();
            slot->busySince = 0;
            if (!request.lane.empty()) self->lanes.erase(request.lane);
            // A lane let go may free a request another idle worker passed over.
            self->wake.notify_all();
        }
        self->slots.remove(slot);
    }
};

WorkerPool::WorkerPool(Post post, Later later, Limits limits, Spawn spawn)
    : shared_(std::make_shared<Shared>(std::move(post), limits)),
      later_(std::move(later)),
      spawn_(std::move(spawn)) {
    if (!spawn_) {
        spawn_ = [](std::function<void()> body) {
            try {
                std::thread(std::move(body)).detach();
                return true;
            } catch (const std::system_error&) {
                return false;
            }
        };
    }
}

WorkerPool::~WorkerPool() {
    *alive_ = false;
    std::deque<Request> dropped;
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->closed = true;
        dropped.swap(shared_->queue);
    }
    shared_->wake.notify_all();
    // `dropped` goes here, on the asking thread, with whatever its answers held.
}

int WorkerPool::threads() const {
    const std::lock_guard lock(shared_->mutex);
    return static_cast<int>(shared_->slots.size());
}

bool WorkerPool::settled() const {
    const std::lock_guard lock(shared_->mutex);
    const std::int64_t now = nowMs();
    return shared_->queue.empty() &&
           std::all_of(shared_->slots.begin(), shared_->slots.end(), [&](const auto& slot) {
               return slot->busySince == 0 || shared_->stuck(slot->busySince, now);
           });
}

void WorkerPool::submit(Request request) {
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->queue.push_back(std::move(request));
    }
    shared_->wake.notify_one();
    reconsider();
}

void WorkerPool::reconsider() {
    Shared& s = *shared_;
    std::vector<Request> refused;
    std::int64_t wakeIn = -1;
    {
        const std::lock_guard lock(s.mutex);
        const std::int64_t now = nowMs();
        // Behind a stuck call of its lane a request would wait for good.
        for (auto it = s.queue.begin(); it != s.queue.end();) {
            if (s.laneStuck(it->lane, now)) {
                refused.push_back(std::move(*it));
                it = s.queue.erase(it);
            } else {
                ++it;
            }
        }
        const auto runnable = std::count_if(s.queue.begin(), s.queue.end(),
                                            [&](const Request& r) { return s.laneFree(r.lane); });
        const auto idle = std::count_if(s.slots.begin(), s.slots.end(),
                                        [](const auto& slot) { return slot->busySince == 0; });
        int working = s.notStuck(now);  // idle, or busy for less than the stuck bound
        int total = static_cast<int>(s.slots.size());
        const int cap = s.limits.workers + s.limits.maxStuck;
        // A worker for each runnable request no idle one takes, while fewer than `workers`
        // are at work and the threads, stuck ones counted, stay within the cap.
        // The new thread waits for the lock held here before it looks at the queue.
        auto started = decltype(idle){0};
        for (auto wanted = runnable - idle; wanted > 0 && working < s.limits.workers && total < cap;
             --wanted) {
            auto slot = std::make_shared<Shared::Slot>();
            if (!spawn_([shared = shared_, slot] { Shared::run(shared, slot); })) {
                if (!spawnFailed_)
                    std::fprintf(stderr, "channel-player: no thread can be started for %s\n",
                                 s.queue.back().what.c_str());
                spawnFailed_ = true;
                break;
            }
            spawnFailed_ = false;
            s.slots.push_back(std::move(slot));
            ++started;
            ++working;
            ++total;
        }
        if (runnable > idle + started) {
            if (working == 0) {
                // Every worker is stuck and no other may start (or none can be had): nothing
                // queued can run.
                for (auto it = s.queue.begin(); it != s.queue.end();) {
                    if (s.laneFree(it->lane)) {
                        refused.push_back(std::move(*it));
                        it = s.queue.erase(it);
                    } else {
                        ++it;
                    }
                }
            } else {
                // Workers at work may yet count as stuck: look again then.
                wakeIn = s.limits.stuckAfter.count();
            }
        }
        // A request waiting for its lane: looked at again once that call may count as stuck.
        if (wakeIn < 0 && std::any_of(s.queue.begin(), s.queue.end(),
                                      [&](const Request& r) { return !s.laneFree(r.lane); }))
            wakeIn = s.limits.stuckAfter.count();
    }
    Shared::refuse(s.post, std::move(refused));
    if (wakeIn >= 0 && !wakeArmed_ && later_) {
        wakeArmed_ = true;
        later_(static_cast<int>(wakeIn), [this, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.expired()) return;
            wakeArmed_ = false;
            reconsider();
        });
    }
}

}  // namespace platform
