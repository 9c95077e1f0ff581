// Continuous play on the real engine: a folder queue plays through and stops.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/events.h"
#include "fakes/fakes.h"
#include "fakes/forward_events.h"
#include "model/app.h"
#include "model/controls.h"
#include "playback/play_queue.h"
#include "player/gst/gst_media_player.h"
#include "player/gst/video_widget.h"

namespace {

using Texts = std::vector<std::string>;

std::filesystem::path testData() {
    const char* dir = std::getenv("PLAYER_TEST_DATA");
    return dir ? std::filesystem::path(dir)
               : std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
}

QApplication& qtApp() {
    // No display needed, however the binary is started.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "queue_engine_itest";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

using Forward = fakes::ForwardEvents;

class QueueEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        qtApp();
        player::gst::initEngine(nullptr, nullptr);
        surface = std::make_unique<player::gst::VideoWidget>();
        engine = std::make_unique<player::gst::GstMediaPlayer>(*surface, "fakesink sync=true");
        a = std::make_unique<app::App>(t.services({.player = engine.get()}), t.dir.path());
        forward = std::make_unique<Forward>(*a);
        engine->setListener(forward.get());
    }
    void TearDown() override { engine->setListener(nullptr); }

    // A folder holding copies of these fixtures under the given names.
    std::string folderOf(const std::vector<std::pair<std::string, std::string>>& files) {
        const auto dir = t.dir.path() / "media";
        std::filesystem::create_directories(dir);
        for (const auto& [fixture, name] : files)
            std::filesystem::copy_file(testData() / fixture, dir / name);
        a->File2.setFolder(dir.string());
        return dir.string();
    }

    // Runs the event loop until `done` or the time is up.
    template <class Done>
    bool runUntil(Done done, int ms) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    fakes::TestApp t;
    std::unique_ptr<player::gst::VideoWidget> surface;
    std::unique_ptr<player::gst::GstMediaPlayer> engine;
    std::unique_ptr<app::App> a;
    std::unique_ptr<Forward> forward;
};

TEST_F(QueueEngineTest, PlayAllFolderPlaysEveryFileAndStops) {
    const std::string dir =
        folderOf({{"tone.mpg", "1.mpg"}, {"tone.mp3", "2.mp3"}, {"tone.avi", "3.avi"}});
    ASSERT_EQ(a->File2.count(), 3);

    app::onClick(*a, app::label(46));
    ASSERT_TRUE(runUntil([&] { return forward->events.size() == 3; }, 20000))
        << "events seen: " << forward->events.size();
    // Nothing more follows the last end of stream.
    runUntil([] { return false; }, 500);

    EXPECT_EQ(forward->events, (Texts{"end", "end", "end"}));
    EXPECT_EQ(a->store.List1.entries(), (Texts{dir + "/1.mpg", dir + "/2.mp3", dir + "/3.avi"}));
    EXPECT_EQ(engine->fileName(), dir + "/3.avi");
    EXPECT_EQ(a->PlayIndex, 0);
    EXPECT_FALSE(a->form1.visible(app::label(42)));
    EXPECT_EQ(a->mode(), app::Mode::FolderAll);
}

TEST_F(QueueEngineTest, ABadFileInTheQueueIsPassedOver) {
    const std::string dir =
        folderOf({{"tone.mp3", "1.mp3"}, {"random.mpg", "2.mpg"}, {"tone.avi", "3.avi"}});
    ASSERT_EQ(a->File2.count(), 3);

    app::onClick(*a, app::label(46));
    ASSERT_TRUE(runUntil([&] { return forward->events.size() == 3; }, 20000))
        << "events seen: " << forward->events.size();
    runUntil([] { return false; }, 500);

    ASSERT_EQ(forward->events.size(), 3u);
    EXPECT_EQ(forward->events[0], "end");
    EXPECT_EQ(forward->events[1].rfind("error ", 0), 0u) << forward->events[1];
    EXPECT_EQ(a->PlayIndex, 0);
    EXPECT_FALSE(a->form1.visible(app::label(42)));
}

}  // namespace
