#include "app/qt/program.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QScreen>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/events.h"
#include "app/qt/command_line.h"
#include "app/qt/desktop_integration.h"
#include "app/qt/display_open.h"
#include "app/qt/form3_window.h"
#include "app/qt/main_window.h"
#include "app/startup.h"
#include "app/toolkit.h"
#include "model/program_state.h"
#include "platform/bus_probe.h"
#include "platform/pulse/open_sound_devices.h"
#include "platform/qt/qt_blocking_pool.h"
#include "platform/qt/real_services.h"
#include "platform/qt/signal_watch.h"
#include "playback/clock_random.h"
#include "playback/play_queue.h"
#include "playback/playback_state.h"
#include "player/gst/engine_setup.h"
#include "player/gst/gst_media_player.h"
#include "player/qt/video_widget.h"
#include "presentation/transport.h"

namespace app::qt {

using model::ProgramState;
using model::Services;

namespace {

constexpr int kBusBoundMs = 1000;
// At the end, what was asked just before (a Save, a switch's file) is waited for this long
// at most, while its call may still return.
constexpr int kSettleMs = 2000;

// Starts the engine. A session bus that does not answer soon is taken for none, before
// the toolkit's accessibility bridge would wait for it on the UI thread; it is asked on
// the pool while the engine starts, and its answer is awaited here, before there is a
// window, since the toolkit must know it before it starts. Gives why there is no bus to
// use (empty: there is one).
std::string startEngine(platform::BlockingPool& pool, int& argc, char**& argv) {
    // The work alone holds the promise: a refused request breaks it at once.
    auto answer = std::make_shared<std::promise<std::string>>();
    std::future<std::string> probe = answer->get_future();
    pool.submit({"the session bus", "",
                 [answer = std::move(answer)] {
                     answer->set_value(
                         platform::probeBus(platform::sessionBusAddress(), kBusBoundMs));
                 },
                 nullptr});
    player::gst::initEngine(&argc, &argv);
    std::string busProblem;
    // The probe bounds itself; the margin is for a worker slow to start.
    if (probe.wait_for(std::chrono::milliseconds(kBusBoundMs + 500)) != std::future_status::ready) {
        busProblem = "the session bus did not answer";
    } else {
        try {
            busProblem = probe.get();
        } catch (const std::future_error&) {
            busProblem = "no thread to ask the session bus on";
        }
    }
    if (!busProblem.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    return busProblem;
}

// Says the screen message on standard error too, in English, before the box opens: a
// terminal (or a virtual screen nobody looks at) gets it at once.
class SaidMessages : public platform::MessageBox {
  public:
    void show(const std::string& text, const std::string& title) override {
        if (title == kScreenTitle) {
            const QScreen* shown = QGuiApplication::primaryScreen();
            const QSize size = shown ? shown->size() : QSize();
            std::fprintf(stderr,
                         "channel-player: the screen is %dx%d; it needs a screen 768 pixels high "
                         "(1024x768)\n",
                         size.width(), size.height());
            std::fflush(stderr);
        }
        box.show(text, title);
    }
    platform::qt::QtMessageBox box;
};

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
    // A signal asks the program to end: as "End" does.
    void askedToEnd() {
        if (app_.quitRequested) return;
        dispatch([this](ProgramState& a) { onClick(a, playback_, model::labelControl(27)); });
    }
    // The windows go at once; the event loop ends once what was asked of the pool is
    // done and the desktop has let go.
    void shutDown();
    void endOnceSettled();
    void letDesktopGo();

    // Every call that may block runs here; made first, so start-up can use it, and gone
    // last: what it still answers after the logic is gone is dropped.
    platform::qt::QtBlockingPool pool_;
    const std::string busProblem_;
    ProgramApplication qapp_;
    // Gone first once the event loop has ended: a signal then ends the program at once.
    std::optional<platform::qt::SignalWatch> signals_;
    // The main player's surface; the window shows it in the player's area.
    player::qt::VideoWidget video_;
    player::gst::GstMediaPlayer mainPlayer_{video_, pool_};
    std::unique_ptr<platform::SoundDevices> sound_ = platform::openSoundDevices();
    platform::qt::QtScreen screen_;
    platform::qt::QtPointer pointer_;
    platform::qt::SteadyClock clock_;
    playback::ClockRandom random_{clock_};
    SaidMessages messages_;
    platform::qt::QtScheduler scheduler_;
    Form3Window form3_{pool_, {}, [this](int key) {
                           dispatch([key](ProgramState& a) { presentation::form3KeyDown(a, key); });
                       }};
    platform::PoolFolderReader folders_{pool_};
    playback::PlaybackState playback_;
    ToolkitEmulation toolkit_{playback_};
    ProgramState app_{Services{mainPlayer_, *sound_, screen_, pointer_, clock_, random_, messages_,
                               scheduler_, form3_, toolkit_, folders_, pool_},
                      std::filesystem::current_path()};
    std::optional<MainWindow> window_;
    // The media controls and the screensaver follow every handled event and the players.
    std::optional<DesktopIntegration> desktop_;
    QTimer settle_;
    QDeadlineTimer settleBy_;
};

Program::Program(int& argc, char**& argv, const std::string& displayVariable)
    : busProblem_(startEngine(pool_, argc, argv)), qapp_(argc, argv, displayVariable) {
    signals_.emplace([this](int) { askedToEnd(); });
    pool_.afterDone = [this] { sync(); };
    scheduler_.afterTask = [this] { sync(); };
    mainPlayer_.setListener(this);
}

Program::~Program() {
    signals_.reset();
    // Nothing reaches the window or the desktop while they go.
    mainPlayer_.onActivity = nullptr;
    form3_.onPlayerActivity = nullptr;
    form3_.onClosed = nullptr;
    mainPlayer_.setListener(nullptr);
    pointer_.onNews = nullptr;
    pool_.afterDone = nullptr;
    scheduler_.afterTask = nullptr;
    messages_.box.setParent(nullptr);
    if (window_) window_->afterSync = nullptr;
    desktop_.reset();
    window_.reset();
}

int Program::run() {
    // A refused screen: the program could not run here.
    if (!startup(app_)) return 1;
    MainWindow& window = window_.emplace(app_, playback_, &video_);
    pointer_.onNews = [this](bool moved) { window_->pointerNews(moved, pointer_.seesMotion()); };
    messages_.box.setParent(&window);
    DesktopIntegration& desktop = desktop_.emplace(
        app_, [this] { sync(); }, busProblem_, pool_);
    window.afterSync = [&desktop] { desktop.update(); };
    window.shutDown = [this] { shutDown(); };
    mainPlayer_.onActivity = window.afterSync;
    form3_.onPlayerActivity = window.afterSync;
    form3_.onClosed = [&window] { window.takeFocus(); };
    window.showCentred();
    return QApplication::exec();
}

void Program::shutDown() {
    if (QWidget* enlarged = form3_.window()) enlarged->hide();
    if (window_) window_->hide();
    settleBy_ = QDeadlineTimer(kSettleMs);
    settle_.setInterval(10);
    QObject::connect(&settle_, &QTimer::timeout, [this] { endOnceSettled(); });
    endOnceSettled();
}

void Program::endOnceSettled() {
    if (!pool_.settled() && !settleBy_.hasExpired()) {
        if (!settle_.isActive()) settle_.start();
        return;
    }
    settle_.stop();
    // An answer handed over just before runs first (posted events keep their order), and
    // may ask for more: a switch's newer state is written after the write before it.
    QMetaObject::invokeMethod(
        &settle_,
        [this] {
            if (!pool_.settled() && !settleBy_.hasExpired()) return endOnceSettled();
            letDesktopGo();
        },
        Qt::QueuedConnection);
}

void Program::letDesktopGo() {
    if (desktop_)
        desktop_->end([] { QCoreApplication::exit(0); });
    else
        QCoreApplication::exit(0);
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
