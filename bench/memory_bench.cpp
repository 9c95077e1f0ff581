// Memory of the main window with the real engine: resident size once started and idle,
// then after 50 and after 500 file switches by channel clicks, each time measured once
// Stop has let the file go, so that both figures compare what stays (run it under
// scripts/with-pulse.sh, so the sound goes where the program's own would).
//
//   memory_bench FIXTURE_FOLDER [SWITCHES [FILE...]]
//
// The twenty channels hold copies of the fixtures of all eight types and of each FILE
// (large pictures, say), taken in turn. Prints key=value
// lines: rss_idle_kb, rss_50_kb, rss_last_kb, growth_pct (last over 50).
// Targets: at most 80 MB idle; after 500 switches within +10 % of after 50.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/events.h"
#include "app/qt/fonts_and_styles.h"
#include "app/qt/main_window.h"
#include "app/startup.h"
#include "channels/channel_board.h"
#include "fakes/fakes.h"
#include "fakes/test_pool.h"
#include "model/controls.h"
#include "model/program_state.h"
#include "playback/play_queue.h"
#include "player/gst/gst_media_player.h"
#include "player/qt/video_widget.h"

namespace {

long rssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

void pump(int ms) {
    QElapsedTimer t;
    t.start();
    QTimer wake;  // bounds the sleep below
    wake.start(5);
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

class Forward : public platform::PlayerListener {
  public:
    Forward(model::ProgramState& a, app::qt::MainWindow& w) : a_(a), w_(w) {}
    void endOfStream() override {
        playback::endOfStream(a_);
        w_.sync();
    }
    void playError(const std::string& message) override {
        ++errors;
        std::fprintf(stderr, "memory_bench: play error: %s\n", message.c_str());
        playback::playError(a_, message);
        w_.sync();
    }
    int errors = 0;

  private:
    model::ProgramState& a_;
    app::qt::MainWindow& w_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FIXTURE_FOLDER [SWITCHES]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path fixtures = argv[1];
    const int switches = argc > 2 ? std::max(50, std::atoi(argv[2])) : 500;

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    player::gst::initEngine(&argc, &argv);
    int qargc = 1;
    QApplication qapp(qargc, argv);
    app::qt::installFontSubstitutions();

    fakes::TestApp t;  // every service but the player and the window
    auto video = std::make_unique<player::qt::VideoWidget>(nullptr);
    player::gst::GstMediaPlayer engine(*video, fakes::testPool());
    model::ProgramState a(t.services({.player = &engine}), t.dir.path());
    if (!app::startup(a)) return std::fprintf(stderr, "memory_bench: start-up refused\n"), 1;

    std::vector<std::filesystem::path> files;
    for (const char* type : {"tone.mpg", "tone.mp3", "tone.avi", "tone.wav", "tone.mid", "tone.asf",
                             "tone.mov", "tone.au"})
        files.push_back(fixtures / type);
    for (int i = 3; i < argc; ++i) files.emplace_back(argv[i]);
    const std::filesystem::path media = t.dir.path() / "media";
    std::filesystem::create_directories(media);
    for (int ch = 1; ch <= channels::kChannelCount; ++ch) {
        const std::filesystem::path& from = files[static_cast<std::size_t>(ch - 1) % files.size()];
        const std::filesystem::path to =
            media / (std::to_string(ch) + "-" + from.filename().string());
        std::error_code ec;
        std::filesystem::copy_file(from, to, ec);
        if (ec)
            return std::fprintf(stderr, "memory_bench: %s: %s\n", from.c_str(),
                                ec.message().c_str()),
                   1;
        channels::setChannelText(a, ch, to.string());
    }

    app::qt::MainWindow window(a, t.playback, video.get());
    Forward forward(a, window);
    engine.setListener(&forward);
    window.showCentred();
    window.sync();

    pump(2000);
    const long idle = rssKb();
    // What stays once the file playing is let go of: the same state both times, whatever
    // file each count of switches happens to end on.
    const auto stopped = [&] {
        app::onClick(a, t.playback, model::labelControl(35));  // "Stop"
        window.sync();
        pump(500);
        return rssKb();
    };
    long after50 = 0;
    for (int i = 1; i <= switches; ++i) {
        app::onClick(a, t.playback, model::labelControl((i - 1) % channels::kChannelCount + 1));
        window.sync();
        pump(40);  // long enough to open and start most files
        if (i == 50) after50 = stopped();
    }
    const long last = stopped();
    engine.setListener(nullptr);

    std::printf("switches=%d\n", switches);
    std::printf("play_errors=%d\n", forward.errors);
    std::printf("rss_idle_kb=%ld\n", idle);
    std::printf("rss_50_kb=%ld\n", after50);
    std::printf("rss_last_kb=%ld\n", last);
    std::printf("growth_pct=%.2f\n",
                100.0 * static_cast<double>(last - after50) / static_cast<double>(after50));
    return 0;
}
