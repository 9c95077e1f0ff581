#include "player/frame_mailbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using player::FrameMailbox;

TEST(FrameMailbox, OnlyTheLatestIsTakenAndOneWakeServesThemAll) {
    FrameMailbox<int> box;
    EXPECT_FALSE(box.take());
    EXPECT_TRUE(box.put(1));
    EXPECT_FALSE(box.put(2));  // still to be taken: no second wake
    EXPECT_FALSE(box.put(3));
    EXPECT_EQ(box.take(), 3);
    EXPECT_FALSE(box.take());
    EXPECT_TRUE(box.put(4));
    EXPECT_EQ(box.take(), 4);
}

// A woken reader that finds nothing (it took the picture on an earlier wake) still lets
// the next picture wake it.
TEST(FrameMailbox, AnEmptyTakeLeavesTheNextPictureToWake) {
    FrameMailbox<int> box;
    EXPECT_TRUE(box.put(1));
    EXPECT_EQ(box.take(), 1);
    EXPECT_FALSE(box.take());
    EXPECT_TRUE(box.put(2));
}

// A writer on one thread, a reader woken as the window's thread is, through a queue of
// wakes: the last picture is always taken, however the two interleave.
TEST(FrameMailbox, TheLastPictureIsNeverLeftBehind) {
    constexpr int kPictures = 200000;
    FrameMailbox<int> box;
    std::mutex mutex;
    std::condition_variable woken;
    int wakes = 0;
    std::thread writer([&] {
        for (int i = 1; i <= kPictures; ++i) {
            if (box.put(i)) {
                std::lock_guard lock(mutex);
                ++wakes;
                woken.notify_one();
            }
        }
    });
    int last = 0;
    bool stuck = false;
    std::unique_lock lock(mutex);
    while (last != kPictures && !stuck) {
        stuck = !woken.wait_for(lock, std::chrono::seconds(10), [&] { return wakes > 0; });
        if (stuck) break;
        --wakes;
        lock.unlock();
        if (auto picture = box.take()) {
            EXPECT_GT(*picture, last);  // never an older one after a newer
            last = *picture;
        }
        lock.lock();
    }
    lock.unlock();
    writer.join();
    EXPECT_FALSE(stuck) << "no wake after picture " << last;
}

}  // namespace
