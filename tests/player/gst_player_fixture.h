// What the tests of the real player over GStreamer share: the fixture files, a player on
// a shown widget with silent clocked audio, and a listener that records.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <gst/app/gstappsink.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fakes/late_sound_server.h"
#include "fakes/qt_environment.h"
#include "fakes/slow_mount.h"
#include "fakes/test_pool.h"
#include "helpers/pump.h"
#include "player/gst/gst_media_player.h"
#include "player/qt/video_widget.h"

namespace gst_player_tests {

using helpers::holdsFor;
using helpers::pumpUntil;
using helpers::runFor;
using platform::DisplaySize;
using player::gst::GstMediaPlayer;
using player::gst::PlayerState;
using player::qt::VideoWidget;

inline std::string fixture(const std::string& name) {
    const char* dir = std::getenv("PLAYER_TEST_DATA");
    const std::filesystem::path data =
        dir ? std::filesystem::path(dir)
            : std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
    return (data / name).string();
}

// This run's own folder for the files the tests make.
inline std::filesystem::path runDir() {
    const auto dir =
        std::filesystem::temp_directory_path() / ("player_itests-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// runDir()/`name`, made by ffmpeg from `arguments` (all but the output) once per run;
// empty if ffmpeg fails.
inline std::string madeByFfmpeg(const std::string& name, const std::string& arguments) {
    const std::string file = (runDir() / name).string();
    if (std::filesystem::exists(file)) return file;
    const std::string command =
        "ffmpeg -hide_banner -loglevel error -y " + arguments + " '" + file + "'";
    if (std::system(command.c_str()) == 0) return file;
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return {};
}

// True once the engine's position reads the same twice running: it moves with the
// clock at every read while playing, so it stands only once a pause has reached it. A
// query the engine cannot answer in the middle of the change reads as 0 and counts not.
inline std::function<bool()> positionStands(const platform::MediaPlayer& player) {
    return [&player, last = -1.0]() mutable {
        const double now = player.position();
        const bool same = now > 0 && now == last;
        last = now;
        return same;
    };
}

struct Recorder : platform::PlayerListener {
    std::vector<std::string> errors;
    int ends = 0;
    std::function<void()> onError;
    void endOfStream() override { ++ends; }
    void playError(const std::string& message) override {
        errors.push_back(message);
        if (onError) onError();
    }
};

class GstPlayerTest : public ::testing::Test {
  protected:
    GstPlayerTest() {
        widget = std::make_unique<VideoWidget>();
        widget->resize(513, 395);
        widget->show();
        player = std::make_unique<GstMediaPlayer>(*widget, fakes::testPool(), "fakesink sync=true");
        player->setListener(&events);
    }
    ~GstPlayerTest() override {
        player.reset();
        widget.reset();
    }

    bool waitForEnd(int ms = 6000) {
        return pumpUntil([this] { return events.ends > 0 || !events.errors.empty(); }, ms) &&
               events.ends > 0;
    }

    Recorder events;
    std::unique_ptr<VideoWidget> widget;
    std::unique_ptr<GstMediaPlayer> player;
};

// An 8 s MPEG program stream (its stream clock starts near 0.5 s), made once per run.
inline const std::string& longClip() {
    static const std::string path =
        madeByFfmpeg("clip.mpg",
                     "-f lavfi -i testsrc=size=64x48:rate=25 -f lavfi -i sine=f=440 -t 8 "
                     "-c:v mpeg1video -c:a mp2 -f mpeg");
    return path;
}

// What reaches the private sound server's default sink "a", measured from its monitor.
class SinkMonitor {
  public:
    SinkMonitor() {
        player::gst::initEngine(nullptr, nullptr);
        // The server is shared with the tests before: what they left there is no silence
        // of the player's.
        if (std::system("pactl set-sink-mute a 0 && pactl set-sink-volume a 100%") != 0)
            ADD_FAILURE() << "pactl cannot reset sink a";
        GError* error = nullptr;
        pipeline_ = gst_parse_launch(
            "pulsesrc device=a.monitor buffer-time=100000 latency-time=20000 ! audioconvert ! "
            "audio/x-raw,format=S16LE,channels=1,rate=16000 ! appsink name=out sync=false",
            &error);
        if (error) g_error_free(error);
        if (!pipeline_) return;
        GstElement* out = gst_bin_get_by_name(GST_BIN(pipeline_), "out");
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &SinkMonitor::onSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(out), &callbacks, this, nullptr);
        gst_object_unref(out);
        gst_element_set_state(pipeline_, GST_STATE_PLAYING);
    }
    ~SinkMonitor() {
        if (!pipeline_) return;
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst_object_unref(pipeline_);
    }
    SinkMonitor(const SinkMonitor&) = delete;
    SinkMonitor& operator=(const SinkMonitor&) = delete;

    // Samples louder than near silence since the last call.
    long loudSamples() { return loud_.exchange(0); }
    // Pumps until `wanted` loud samples have come since the last call, or `boundMs` is
    // over: the sound may start late on a busy machine, but must start.
    bool hears(long wanted, int boundMs) {
        long heard = loudSamples();
        return heard > wanted ||
               pumpUntil([&] { return (heard += loudSamples()) > wanted; }, boundMs);
    }

  private:
    static GstFlowReturn onSample(GstAppSink* sink, gpointer data) {
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (!sample) return GST_FLOW_OK;
        GstMapInfo map;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            long loud = 0;
            const auto* s = reinterpret_cast<const std::int16_t*>(map.data);
            for (gsize i = 0; i < map.size / 2; ++i)
                if (std::abs(s[i]) > 1000) ++loud;
            static_cast<SinkMonitor*>(data)->loud_ += loud;
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    GstElement* pipeline_ = nullptr;
    std::atomic<long> loud_{0};
};

}  // namespace gst_player_tests
