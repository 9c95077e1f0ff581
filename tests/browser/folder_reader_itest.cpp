// The real folder reader: reads run on threads of their own and come back on the UI
// thread; one that never ends holds up neither the window nor later reads, and one that
// ends after the reader is gone touches nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include "fakes/qt_environment.h"
#include "helpers/pump.h"
#include "platform/qt/thread_folder_reader.h"

namespace {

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

TEST(ThreadFolderReader, AStuckReadHoldsUpNeitherTheCallerNorLaterReads) {
    platform::qt::ThreadFolderReader reader;
    int shown = 0;
    reader.afterDone = [&shown] { ++shown; };
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    std::vector<std::string> got;
    const auto ui = std::this_thread::get_id();
    std::thread::id readOn, doneOn;

    reader.read(
        "stuck",
        [released] {
            released.wait();  // a dead mount
            return named("stuck");
        },
        [&got](Listing l) { got.push_back(l.names.at(0)); });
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

    release->set_value();
    ASSERT_TRUE(spinUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got.back(), "stuck");
}

TEST(ThreadFolderReader, AReadThatEndsAfterTheReaderIsGoneIsDropped) {
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    bool delivered = false;
    {
        platform::qt::ThreadFolderReader reader;
        reader.read(
            "stuck",
            [released, finished] {
                released.wait();
                finished->store(true);
                return named("late");
            },
            [&delivered](Listing) { delivered = true; });
    }  // the program ends while the read is stuck
    release->set_value();
    ASSERT_TRUE(spinUntil([&] { return finished->load(); }));
    spinUntil([] { return false; }, 200);  // time for a stray delivery
    EXPECT_FALSE(delivered);
}

}  // namespace
