#include "player/bounded_check.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A question that hangs on names starting with "dead/" until released, as a look-up on a
// dead mount does, and otherwise echoes the name.
struct Mount {
    std::mutex mutex;
    std::condition_variable released;
    bool alive = false;
    std::atomic<int> returned{0};

    player::BoundedCheck::Question question() {
        return [this](const std::string& name) {
            if (name.rfind("dead/", 0) == 0) {
                std::unique_lock lock(mutex);
                released.wait(lock, [this] { return alive; });
            }
            ++returned;
            return "seen " + name;
        };
    }
    void revive() {
        const std::lock_guard lock(mutex);
        alive = true;
        released.notify_all();
    }
};

}  // namespace

TEST(BoundedCheck, AnswersEachQuestionInTurn) {
    Mount mount;
    player::BoundedCheck check(mount.question(), 2000ms);
    for (const char* name : {"a", "b", "a"})
        EXPECT_EQ(check.ask(name), "seen " + std::string(name));
}

// A stuck question costs its bound once; the next is answered by a fresh thread, and the
// stuck one may return after the check itself is gone.
TEST(BoundedCheck, AStuckQuestionCostsTheBoundAndTheNextIsAnswered) {
    auto mount = std::make_shared<Mount>();
    {
        player::BoundedCheck check(mount->question(), 50ms);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(check.ask("dead/x"), std::nullopt);
        EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
        EXPECT_EQ(check.ask("alive"), "seen alive");
        EXPECT_EQ(check.ask("dead/y"), std::nullopt);
        EXPECT_EQ(check.ask("again"), "seen again");
    }
    mount->revive();
    for (int i = 0; i < 200 && mount->returned < 4; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(mount->returned, 4);
}
