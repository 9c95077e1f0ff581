// Continuous play on the real engine: a folder queue plays through and stops. (A bad file
// in the queue is a row of the fault table in reliability/.)
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QElapsedTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "app/events.h"
#include "fakes/engine_fixture.h"
#include "model/controls.h"

namespace {

using Texts = std::vector<std::string>;
using fakes::fixtureBytes;
using QueueEngineTest = fakes::EngineTest;

// CPU seconds this process has used, all its threads.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

TEST_F(QueueEngineTest, PlayAllFolderPlaysEveryFileAndStops) {
    const std::string dir = folderOf({{"1.mpg", fixtureBytes("tone.mpg")},
                                      {"2.mp3", fixtureBytes("tone.mp3")},
                                      {"3.avi", fixtureBytes("tone.avi")}});
    ASSERT_EQ(a->File2.count(), 3);

    app::onClick(*a, t.playback, model::labelControl(46));
    ASSERT_TRUE(eventsReach(3, 20000)) << "events seen: " << forward->events.size();
    settle();  // nothing more follows the last end of stream

    EXPECT_EQ(forward->events, (Texts{"end", "end", "end"}));
    EXPECT_EQ(a->store.List1.entries(), (Texts{dir + "/1.mpg", dir + "/2.mp3", dir + "/3.avi"}));
    EXPECT_EQ(engine->fileName(), dir + "/3.avi");
    EXPECT_EQ(a->PlayIndex, 0);
    EXPECT_FALSE(a->form1.visible(model::labelControl(42)));
    EXPECT_EQ(a->mode(), model::Mode::FolderAll);
}

// The restart (a click on Pause, then a double-click) after the queue's last file has
// ended: play goes on from the end, so the end of stream comes at once and its handling
// goes on with the queue's second entry, as after any end.
TEST_F(QueueEngineTest, TheRestartAfterTheQueuesEndIsAnEndOfStreamAtOnce) {
    const std::string dir =
        folderOf({{"1.mp3", fixtureBytes("tone.mp3")}, {"2.mpg", fixtureBytes("tone.mpg")}});
    app::onClick(*a, t.playback, model::labelControl(46));
    ASSERT_TRUE(eventsReach(2, 20000)) << "events seen: " << forward->events.size();
    settle();
    ASSERT_EQ(a->PlayIndex, 0);
    forward->events.clear();

    QElapsedTimer restart;
    restart.start();
    app::onClick(*a, t.playback, model::labelControl(45));
    app::onDblClick(*a, t.playback, model::labelControl(45));
    ASSERT_TRUE(eventsReach(1, 10000));
    // Well under the watchdog's bound, which ended the silence before.
    EXPECT_LT(restart.elapsed(), 1000);
    EXPECT_EQ(forward->events[0], "end");
    EXPECT_EQ(a->PlayIndex, 1);
    EXPECT_EQ(engine->fileName(), dir + "/2.mpg");
    EXPECT_TRUE(a->form1.visible(model::labelControl(42)));

    ASSERT_TRUE(eventsReach(2, 20000));
    settle();
    EXPECT_EQ(forward->events, (Texts{"end", "end"}));
    EXPECT_EQ(a->PlayIndex, 0);
}

// Files that cannot be played are refused before the engine is touched: a long queue of
// them steps through for little work, each with the message the engine gave before.
TEST_F(QueueEngineTest, AQueueOfEmptyFilesCostsLittle) {
    constexpr int kFiles = 2000;
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < kFiles; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.mp3", i);
        files.emplace_back(name, "");
    }
    const std::string dir = folderOf(files);
    ASSERT_EQ(a->File2.count(), kFiles);

    const double before = cpuSeconds();
    app::onClick(*a, t.playback, model::labelControl(46));
    ASSERT_TRUE(eventsReach(kFiles, 120000)) << "events seen: " << forward->events.size();
    const double spent = cpuSeconds() - before;
    settle();
    std::printf("%d empty files in a folder queue: %.2f s of CPU\n", kFiles, spent);
    // A trip through the engine's state changes costs ~0.4 ms a file (0.9 s in all); the
    // checks of the file and the two after it on the pool about half of that. The
    // sanitizers slow our own code several times over, and the engine's not at all.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr double kOurCodeSlowdown = 4;
#else
    constexpr double kOurCodeSlowdown = 1;
#endif
    EXPECT_LT(spent, 0.6 * kOurCodeSlowdown);

    ASSERT_EQ(forward->events.size(), static_cast<std::size_t>(kFiles));
    const std::string last = "Cannot play " + dir + "/1999.mp3: Stream contains no data.";
    EXPECT_EQ(forward->events.back(), "error " + last);
    EXPECT_EQ(surface->message().toStdString(), last);
    EXPECT_EQ(engine->fileName(), dir + "/1999.mp3");
    EXPECT_EQ(a->PlayIndex, 0);
    // And the engine plays the next file as before.
    forward->events.clear();
    const std::string tone = folderOf({{"tone.mp3", fixtureBytes("tone.mp3")}}, "after");
    a->File2.setSelectionIndex(0);
    app::onClick(*a, t.playback, model::Control::File2);
    ASSERT_TRUE(eventsReach(1, 10000));
    EXPECT_EQ(forward->events[0], "end");
}

}  // namespace
