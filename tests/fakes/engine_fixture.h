// An ProgramState on the real engine (an offscreen surface, audio to a fakesink that keeps time),
// whose player events reach the handlers as the window hands them on.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/events.h"
#include "fakes/fakes.h"
#include "fakes/forward_events.h"
#include "fakes/qt_environment.h"
#include "fakes/test_pool.h"
#include "helpers/pump.h"
#include "model/program_state.h"
#include "player/gst/gst_media_player.h"
#include "player/qt/video_widget.h"

namespace fakes {

inline std::filesystem::path testData() {
    const char* dir = std::getenv("PLAYER_TEST_DATA");
    return dir ? std::filesystem::path(dir)
               : std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
}

inline std::string fixtureBytes(const std::string& name) { return readFile(testData() / name); }

class EngineTest : public ::testing::Test {
  protected:
    EngineTest() {
        surface = std::make_unique<player::qt::VideoWidget>();
        engine = std::make_unique<player::gst::GstMediaPlayer>(*surface, fakes::testPool(),
                                                               "fakesink sync=true");
        a = std::make_unique<model::ProgramState>(t.services({.player = engine.get()}),
                                                  t.dir.path());
        forward = std::make_unique<ForwardEvents>(*a);
        engine->setListener(forward.get());
    }
    ~EngineTest() override {
        engine->setListener(nullptr);
        engine.reset();
        surface.reset();
    }

    // A folder of files with these names and bytes, shown in the media file list.
    std::string folderOf(const std::vector<std::pair<std::string, std::string>>& files,
                         const std::string& sub = "media") {
        for (const auto& [name, bytes] : files) t.dir.write(sub + "/" + name, bytes);
        const std::string dir = (t.dir.path() / sub).string();
        a->File2.setPattern("*.*");
        app::onDirOpen(*a, dir);
        a->File2.refresh();  // the folder list raises no change when it stands there already
        return dir;
    }

    bool runUntil(const std::function<bool()>& done, int ms) {
        return helpers::pumpUntil(done, ms);
    }
    bool eventsReach(std::size_t n, int ms = 30000) {
        return runUntil([&] { return forward->events.size() >= n; }, ms);
    }
    // Nothing more follows once play has stopped: the time is the point.
    void settle() { helpers::runFor(600); }

    TestApp t;
    std::unique_ptr<player::qt::VideoWidget> surface;
    std::unique_ptr<player::gst::GstMediaPlayer> engine;
    std::unique_ptr<model::ProgramState> a;
    std::unique_ptr<ForwardEvents> forward;
};

}  // namespace fakes
