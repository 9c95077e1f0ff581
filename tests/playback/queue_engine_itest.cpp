// Continuous play on the real engine: a folder queue plays through and stops. (A bad file
// in the queue is a row of the fault table in reliability/.)
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <string>
#include <vector>

#include "app/events.h"
#include "fakes/engine_fixture.h"
#include "model/controls.h"

namespace {

using Texts = std::vector<std::string>;
using fakes::fixtureBytes;
using QueueEngineTest = fakes::EngineTest;

TEST_F(QueueEngineTest, PlayAllFolderPlaysEveryFileAndStops) {
    const std::string dir = folderOf({{"1.mpg", fixtureBytes("tone.mpg")},
                                      {"2.mp3", fixtureBytes("tone.mp3")},
                                      {"3.avi", fixtureBytes("tone.avi")}});
    ASSERT_EQ(a->File2.count(), 3);

    app::onClick(*a, app::label(46));
    ASSERT_TRUE(eventsReach(3, 20000)) << "events seen: " << forward->events.size();
    settle();  // nothing more follows the last end of stream

    EXPECT_EQ(forward->events, (Texts{"end", "end", "end"}));
    EXPECT_EQ(a->store.List1.entries(), (Texts{dir + "/1.mpg", dir + "/2.mp3", dir + "/3.avi"}));
    EXPECT_EQ(engine->fileName(), dir + "/3.avi");
    EXPECT_EQ(a->PlayIndex, 0);
    EXPECT_FALSE(a->form1.visible(app::label(42)));
    EXPECT_EQ(a->mode(), app::Mode::FolderAll);
}

// The restart (a click on Pause, then a double-click) after the queue's last file has
// ended: play goes on from the end, so the end of stream comes at once and its handling
// goes on with the queue's second entry, as after any end.
TEST_F(QueueEngineTest, TheRestartAfterTheQueuesEndIsAnEndOfStreamAtOnce) {
    const std::string dir =
        folderOf({{"1.mp3", fixtureBytes("tone.mp3")}, {"2.mpg", fixtureBytes("tone.mpg")}});
    app::onClick(*a, app::label(46));
    ASSERT_TRUE(eventsReach(2, 20000)) << "events seen: " << forward->events.size();
    settle();
    ASSERT_EQ(a->PlayIndex, 0);
    forward->events.clear();

    QElapsedTimer restart;
    restart.start();
    app::onClick(*a, app::label(45));
    app::onDblClick(*a, app::label(45));
    ASSERT_TRUE(eventsReach(1, 10000));
    // Well under the watchdog's bound, which ended the silence before.
    EXPECT_LT(restart.elapsed(), 1000);
    EXPECT_EQ(forward->events[0], "end");
    EXPECT_EQ(a->PlayIndex, 1);
    EXPECT_EQ(engine->fileName(), dir + "/2.mpg");
    EXPECT_TRUE(a->form1.visible(app::label(42)));

    ASSERT_TRUE(eventsReach(2, 20000));
    settle();
    EXPECT_EQ(forward->events, (Texts{"end", "end"}));
    EXPECT_EQ(a->PlayIndex, 0);
}

}  // namespace
