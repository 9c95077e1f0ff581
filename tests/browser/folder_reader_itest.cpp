// The real folder reader: reads run on the blocking pool and come back on the UI thread
// through Qt's event loop; one that never ends holds up neither the window nor later
// reads, one past the pool's cap is refused at once with a thread count that stays put,
// and one that ends after the pool is gone touches nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include "fakes/qt_environment.h"
#include "helpers/pump.h"
#include "platform/folder_scan.h"
#include "platform/qt/qt_blocking_pool.h"

namespace {

using namespace std::chrono_literals;
using platform::Listing;

Listing named(const std::string& name) {
    Listing l;
    l.isFolder = true;
    l.names = {name};
    return l;
}

bool spinUntil(const std::function<bool()>& done, int ms = 2000) {
    return helpers::pumpUntil(done, ms);
}

// A read that blocks until released, as one of a dead mount does.
struct Stuck {
    std::shared_ptr<std::promise<void>> release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    platform::FolderReader::Read read(const std::string& name) const {
        return [released = released, name] {
            released.wait();
            return named(name);
        };
    }
};

TEST(PoolFolderReader, AStuckReadHoldsUpNeitherTheCallerNorLaterReads) {
    platform::qt::QtBlockingPool pool({2, 2, 100ms});
    platform::PoolFolderReader reader(pool);
    int shown = 0;
    pool.afterDone = [&shown] { ++shown; };
    Stuck stuck;
    std::vector<std::string> got;
    const auto ui = std::this_thread::get_id();
    std::thread::id readOn, doneOn;

    reader.read("stuck", stuck.read("stuck"), [&got](Listing l) { got.push_back(l.names.at(0)); });
    reader.read(
        "fine",
        [&readOn] {
            readOn = std::this_thread::get_id();
            return named("fine");
        },
        [&got, &doneOn](Listing l) {
            doneOn = std::this_thread::get_id();
            got.push_back(l.names.at(0));
        });
    EXPECT_TRUE(got.empty());  // never inside the call
    ASSERT_TRUE(spinUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got, std::vector<std::string>{"fine"});
    EXPECT_NE(readOn, ui);
    EXPECT_EQ(doneOn, ui);
    EXPECT_EQ(shown, 1);

    stuck.release->set_value();
    ASSERT_TRUE(spinUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got.back(), "stuck");
}

TEST(PoolFolderReader, PastTheCapAReadIsRefusedAtOnceAndNoThreadIsAdded) {
    platform::qt::QtBlockingPool pool({1, 1, 50ms});
    platform::PoolFolderReader reader(pool);
    Stuck stuck;
    std::vector<Listing> got;
    const auto keep = [&got](Listing l) { got.push_back(std::move(l)); };
    // Each read sticks; the second gets a worker of its own once the first counts as stuck.
    reader.read("/dead/1", stuck.read("1"), keep);
    ASSERT_FALSE(spinUntil([] { return false; }, 100));
    reader.read("/dead/2", stuck.read("2"), keep);
    ASSERT_TRUE(spinUntil([&] { return pool.threads() == 2; }));
    ASSERT_FALSE(spinUntil([] { return false; }, 100));
    for (int i = 0; i < 20; ++i) reader.read("/dead/3", stuck.read("3"), keep);
    ASSERT_TRUE(spinUntil([&] { return got.size() == 20; }, 500));
    EXPECT_EQ(got.front().problem, "/dead/3 is not answering.");
    EXPECT_EQ(pool.threads(), 2);

    stuck.release->set_value();
    ASSERT_TRUE(spinUntil([&] { return got.size() == 22; }));
    EXPECT_TRUE(got.back().problem.empty());
}

TEST(PoolFolderReader, AReadThatEndsAfterThePoolIsGoneIsDropped) {
    Stuck stuck;
    auto started = std::make_shared<std::atomic<bool>>(false);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    bool delivered = false;
    {
        platform::qt::QtBlockingPool pool;
        platform::PoolFolderReader reader(pool);
        reader.read(
            "stuck",
            [released = stuck.released, started, finished] {
                started->store(true);
                released.wait();
                finished->store(true);
                return named("late");
            },
            [&delivered](Listing) { delivered = true; });
        ASSERT_TRUE(spinUntil([&] { return started->load(); }));
    }  // the program ends while the read is stuck (one still queued is dropped unread)
    stuck.release->set_value();
    ASSERT_TRUE(spinUntil([&] { return finished->load(); }));
    spinUntil([] { return false; }, 200);  // time for a stray delivery
    EXPECT_FALSE(delivered);
}

}  // namespace
