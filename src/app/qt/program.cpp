#include "app/qt/program.h"

#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/qt/command_line.h"
#include "app/qt/desktop_integration.h"
#include "app/qt/display_open.h"
#include "app/qt/form3_window.h"
#include "app/qt/main_window.h"
#include "app/qt/motion_gate.h"
#include "app/qt/native_motion.h"
#include "app/startup.h"
#include "app/toolkit.h"
#include "model/program_state.h"
#include "platform/bus_probe.h"
#include "platform/pulse/open_sound_devices.h"
#include "platform/qt/qt_blocking_pool.h"
#include "platform/qt/real_services.h"
#include "platform/qt/thread_folder_reader.h"
#include "playback/clock_random.h"
#include "playback/play_queue.h"
#include "playback/playback_state.h"
#include "player/gst/engine_setup.h"
#include "player/gst/gst_media_player.h"
#include "player/gst/video_widget.h"
#include "ui/transport.h"

namespace app::qt {

using model::ProgramState;
using model::Services;

namespace {

constexpr int kBusBoundMs = 1000;

// Starts the engine. A session bus that does not answer soon is taken for none, before
// the toolkit's accessibility bridge would wait for it on the UI thread; it is asked
// while the engine starts. Gives why there is no bus to use (empty: there is one).
std::string startEngine(int& argc, char**& argv) {
    auto busProbe = std::async(std::launch::async, [] {
        return platform::probeBus(platform::sessionBusAddress(), kBusBoundMs);
    });
    player::gst::initEngine(&argc, &argv);
    std::string busProblem = busProbe.get();
    if (!busProblem.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    return busProblem;
}

// The real services, the logic over them and the windows, each made after what it
// uses and gone before it. The main window comes last, once start-up has accepted the
// screen.
class Program : private platform::PlayerListener {
  public:
    Program(int& argc, char**& argv, const std::string& displayVariable);
    ~Program() override;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Start-up, then the window and the event loop; the program's exit status.
    int run();

  private:
    // Runs an event handler, then shows in the window what it changed.
    template <class Handler>
    void dispatch(Handler&& handler) {
        if (window_)
            window_->dispatch(std::forward<Handler>(handler));
        else
            handler(app_);
    }
    void sync() {
        if (window_) window_->sync();
    }
    void endOfStream() override {
        dispatch([](ProgramState& a) { playback::endOfStream(a); });
    }
    void playError(const std::string& message) override {
        dispatch([&message](ProgramState& a) { playback::playError(a, message); });
    }

    const std::string busProblem_;
    ProgramApplication qapp_;
    // Every call that may block goes through it; it outlives all that ask it.
    platform::qt::QtBlockingPool pool_;
    // The main player's surface; the window shows it in the player's area.
    player::gst::VideoWidget video_;
    player::gst::GstMediaPlayer mainPlayer_{video_, pool_};
    std::unique_ptr<platform::SoundDevices> sound_ = platform::openSoundDevices();
    platform::qt::QtScreen screen_;
    platform::qt::QtPointer pointer_;
    platform::qt::SteadyClock clock_;
    playback::ClockRandom random_{clock_};
    platform::qt::QtMessageBox messages_;
    platform::qt::QtScheduler scheduler_;
    Form3Window form3_{pool_, {}, [this](int key) {
                           dispatch([key](ProgramState& a) { ui::form3KeyDown(a, key); });
                       }};
    platform::qt::ThreadFolderReader folders_;
    playback::PlaybackState playback_;
    ToolkitEmulation toolkit_{playback_};
    ProgramState app_{Services{mainPlayer_, *sound_, screen_, pointer_, clock_, random_, messages_,
                               scheduler_, form3_, toolkit_, folders_},
                      std::filesystem::current_path()};
    std::optional<MainWindow> window_;
    // The media controls and the screensaver follow every handled event and the players.
    std::optional<DesktopIntegration> desktop_;
};

Program::Program(int& argc, char**& argv, const std::string& displayVariable)
    : busProblem_(startEngine(argc, argv)), qapp_(argc, argv, displayVariable) {
    folders_.afterDone = [this] { sync(); };
    scheduler_.afterTask = [this] { sync(); };
    mainPlayer_.setListener(this);
}

Program::~Program() {
    // Nothing reaches the window or the desktop while they go.
    mainPlayer_.onActivity = nullptr;
    form3_.onPlayerActivity = nullptr;
    mainPlayer_.setListener(nullptr);
    pointer_.onNews = nullptr;
    folders_.afterDone = nullptr;
    scheduler_.afterTask = nullptr;
    messages_.setParent(nullptr);
    if (window_) window_->afterSync = nullptr;
    desktop_.reset();
    window_.reset();
}

int Program::run() {
    if (!startup(app_)) {
        // The message box says it in Japanese; a terminal gets it in English.
        const QScreen* shown = QGuiApplication::primaryScreen();
        const QSize size = shown ? shown->size() : QSize();
        std::fprintf(stderr,
                     "channel-player: the screen is %dx%d; it needs a screen 768 pixels high "
                     "(1024x768)\n",
                     size.width(), size.height());
        return 0;
    }
    MainWindow& window = window_.emplace(app_, playback_, &video_);
    pointer_.onNews = [this](bool moved) { window_->pointerNews(moved, pointer_.seesMotion()); };
    messages_.setParent(&window);
    DesktopIntegration& desktop = desktop_.emplace(
        app_, [this] { sync(); }, busProblem_);
    window.afterSync = [&desktop] { desktop.update(); };
    mainPlayer_.onActivity = window.afterSync;
    form3_.onPlayerActivity = window.afterSync;
    window.showCentred();
    // Moves no widget of the window uses stop at the window (the hover pass still sees them).
    MotionGate motionGate(window);
    motionGate.watch();
    NativeMotion nativeMotion(window, motionGate, [this](QPoint g) {
        pointer_.movedTo({g.x(), g.y()});
    });
    return QApplication::exec();
}

}  // namespace

int runProgram(int argc, char** argv) {
    if (const std::optional<int> status = answerCommandLine(argc, argv)) return *status;
    const std::optional<std::string> displayVariable = prepareDisplay();
    if (!displayVariable) return 1;
    Program program(argc, argv, *displayVariable);
    return program.run();
}

}  // namespace app::qt
