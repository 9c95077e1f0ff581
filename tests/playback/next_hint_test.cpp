// The player's hint of the next file: always what the end-of-stream advance would start.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "app/events.h"
#include "playback/play_queue.h"
#include "playback_fixture.h"

namespace {

using model::labelControl;
using playback_test::PlaybackTest;
using playback_test::Texts;

using NextHintTest = PlaybackTest;

TEST_F(NextHintTest, AQueueHintsEachNextEntryAndNothingAfterTheLast) {
    const std::string dir = mediaFolder({"a.mpg", "b.mpg", "c.mpg"});
    ASSERT_EQ(a.File2.entries(), (Texts{"a.mpg", "b.mpg", "c.mpg"}));
    app::onClick(a, t.playback, labelControl(46));  // Play All Folder
    EXPECT_EQ(player.assigned(), (Texts{dir + "/a.mpg"}));
    EXPECT_EQ(player.nextName, dir + "/b.mpg");

    playback::endOfStream(a);
    EXPECT_EQ(player.fileName(), dir + "/b.mpg");
    EXPECT_EQ(player.nextName, dir + "/c.mpg");

    playback::endOfStream(a);
    EXPECT_EQ(player.fileName(), dir + "/c.mpg");
    EXPECT_EQ(player.nextName, "");

    playback::endOfStream(a);  // the queue ran out: nothing started
    EXPECT_EQ(player.assigned().size(), 3u);
    EXPECT_EQ(player.nextName, playback::nextEntry(a));
}

TEST_F(NextHintTest, SkipAndBackMoveTheHintWithThem) {
    setQueue({"/m/a.mpg", "/m/b.mpg", "/m/c.mpg"});
    a.setMode(model::Mode::FolderAll);
    a.PlayIndex = 0;
    app::onClick(a, t.playback, labelControl(48));  // Skip to b
    EXPECT_EQ(player.nextName, "/m/c.mpg");
    app::onClick(a, t.playback, labelControl(48));  // Skip to c
    EXPECT_EQ(player.nextName, "");
    app::onClick(a, t.playback, labelControl(49));  // Back to b
    EXPECT_EQ(player.nextName, "/m/c.mpg");
}

// Every queue control in a long random order. After each, the hint is what the advance
// would start; and each end of stream starts exactly the hinted file, or nothing when
// none was hinted.
TEST_F(NextHintTest, TheHintIsWhatTheAdvanceStartsWhateverCameBefore) {
    channels::setChannelText(a, 1, "/m/one.mpg");
    channels::setChannelText(a, 3, "/m/three.mp3");
    channels::setChannelText(a, 4, "/m/four.avi");
    channels::setChannelText(a, 7, "/m/seven.mpg");
    mediaFolder({"a.mpg", "b.mp3", "c.avi", "d.mpg"});
    ASSERT_EQ(a.File2.count(), 4);
    seedRandom(7);
    std::mt19937 pick(11);
    const int buttons[] = {38, 40, 46, 47, 48, 49};
    int advances = 0;
    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE(step);
        const auto choice = static_cast<unsigned>(pick() % 10);
        const std::string hint = player.nextName;
        const std::size_t before = player.assigned().size();
        if (choice < 6) {
            app::onClick(a, t.playback, labelControl(buttons[choice]));
        } else if (choice == 6) {
            t.scheduler.runAll();  // a pending folder shuffle builds
        } else {
            if (choice == 9)
                playback::playError(a, "bad");
            else
                playback::endOfStream(a);
            const Texts names = player.assigned();
            if (choice != 9 || names.size() > before) {
                if (hint.empty()) {
                    EXPECT_EQ(names.size(), before);
                } else {
                    ASSERT_EQ(names.size(), before + 1);
                    EXPECT_EQ(names.back(), hint);
                    ++advances;
                }
            }
        }
        const auto last = a.store.List1.count() - 1;
        EXPECT_EQ(player.nextName, a.PlayIndex < last ? a.store.List1.entry(a.PlayIndex + 1) : "");
        EXPECT_EQ(player.nextName, playback::nextEntry(a));
    }
    EXPECT_GT(advances, 30);
}

}  // namespace
