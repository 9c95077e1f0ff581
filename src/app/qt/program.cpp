#include "app/qt/program.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/display_choice.h"
#include "app/qt/desktop_integration.h"
#include "app/qt/form3_window.h"
#include "app/qt/main_window.h"
#include "app/qt/motion_gate.h"
#include "app/startup.h"
#include "app/toolkit.h"
#include "model/program_state.h"
#include "platform/bus_probe.h"
#include "platform/pulse/open_sound_devices.h"
#include "platform/qt/real_services.h"
#include "platform/qt/thread_folder_reader.h"
#include "playback/clock_random.h"
#include "playback/play_queue.h"
#include "player/gst/gst_media_player.h"
#include "player/gst/video_widget.h"
#include "ui/transport.h"

// The resources live in a static library: nothing would pull them into the program.
static void initResources() { Q_INIT_RESOURCE(resources); }

namespace app::qt {

using model::ProgramState;
using model::Services;

namespace {

// Hands the main player's events to the logic, then shows what changed.
class PlayerEvents : public platform::PlayerListener {
  public:
    PlayerEvents(ProgramState& a, std::function<void()> sync) : app_(a), sync_(std::move(sync)) {}
    void endOfStream() override {
        playback::endOfStream(app_);
        sync_();
    }
    void playError(const std::string& message) override {
        playback::playError(app_, message);
        sync_();
    }

  private:
    ProgramState& app_;
    std::function<void()> sync_;
};

#ifndef PLAYER_VERSION
#define PLAYER_VERSION "unknown"
#endif
#ifndef PLAYER_APP_ID
#define PLAYER_APP_ID "channel-player"
#endif

constexpr int kBusBoundMs = 1000;

constexpr const char* kUsage = "usage: channel-player [--help | --version]";
constexpr const char* kHelp =
    "A media player with twenty channels, made for a 1024x768 screen.\n"
    "\n"
    "Start it in the folder that is to hold its data: it keeps the type switches\n"
    "(check1.set ... check8.set) and the play-list files (NAME.mlt) in ./mpdata\n"
    "below the folder it was started in. It needs a graphical display whose screen\n"
    "is 768 pixels high. Quit with \"End\", lower right, or the window manager's close.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

enum class Request { Run, Help, Version, Refuse };

// The player itself takes no arguments; these two only print. `wrong` is the first
// argument that cannot be taken.
Request readCommandLine(int argc, char** argv, std::string& wrong) {
    if (argc <= 1) return Request::Run;
    const std::string_view arg = argv[1];
    const bool help = arg == "--help" || arg == "-h";
    if (!help && arg != "--version") {
        wrong = arg;
        return Request::Refuse;
    }
    if (argc > 2) {
        wrong = argv[2];
        return Request::Refuse;
    }
    return help ? Request::Help : Request::Version;
}

std::string envText(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Qt aborts when it cannot open the display it was given. While the application is made,
// its messages are held back: on that failure one line gives Qt's reasons instead.
struct HeldMessage {
    QtMsgType type;
    std::string formatted;
    std::string text;
};
std::vector<HeldMessage> heldMessages;
std::string heldDisplayVariable;

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // What Qt said before it gave up is the reason; its last words only say that it did.
        std::string reason;
        for (const HeldMessage& m : heldMessages) {
            if (m.type == QtDebugMsg) continue;
            if (!reason.empty()) reason += "; ";
            reason += m.text;
        }
        if (reason.empty()) reason = text.section('\n', 0, 0).toStdString();
        std::fprintf(stderr, "channel-player: could not open the display %s=%s: %s\n",
                     heldDisplayVariable.c_str(), envText(heldDisplayVariable.c_str()).c_str(),
                     reason.c_str());
        std::_Exit(1);
    }
    heldMessages.push_back({type, qFormatLogMessage(type, context, text).toStdString(),
                            text.simplified().toStdString()});
}

}  // namespace

int runProgram(int argc, char** argv) {
    std::string wrong;
    switch (readCommandLine(argc, argv, wrong)) {
        case Request::Help:
            std::printf("%s\n\n%s", kUsage, kHelp);
            return 0;
        case Request::Version:
            std::printf("channel-player %s\n", PLAYER_VERSION);
            return 0;
        case Request::Refuse:
            std::fprintf(stderr, "channel-player: cannot take the argument '%s'\n%s\n",
                         wrong.c_str(), kUsage);
            return 2;
        case Request::Run:
            break;
    }
    const DisplayChoice display =
        chooseDisplay(envText("QT_QPA_PLATFORM"), envText("DISPLAY"), envText("WAYLAND_DISPLAY"));
    if (!display.missing.empty()) {
        std::fprintf(stderr, "channel-player: needs a graphical display, but %s\n",
                     display.missing.c_str());
        return 1;
    }
    if (!display.platform.empty()) qputenv("QT_QPA_PLATFORM", display.platform.c_str());

    // A session bus that does not answer soon is taken for none, before the toolkit's
    // accessibility bridge would wait for it on the UI thread. Asked while the engine starts.
    auto busProbe = std::async(std::launch::async, [] {
        return platform::probeBus(platform::sessionBusAddress(), kBusBoundMs);
    });
    player::gst::initEngine(&argc, &argv);
    const std::string busProblem = busProbe.get();
    if (!busProblem.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    heldDisplayVariable = display.variable.empty() ? "QT_QPA_PLATFORM" : display.variable;
    const QtMessageHandler previous = qInstallMessageHandler(holdMessage);
    QApplication qapp(argc, argv);
    qInstallMessageHandler(previous);
    for (const HeldMessage& m : heldMessages) std::fprintf(stderr, "%s\n", m.formatted.c_str());
    heldMessages.clear();
    // One name for the desktop: the entry's file, the X11 window class, the Wayland app id.
    QApplication::setApplicationName(PLAYER_APP_ID);
    QGuiApplication::setDesktopFileName(PLAYER_APP_ID);
    QApplication::setApplicationVersion(PLAYER_VERSION);
    QApplication::setQuitOnLastWindowClosed(false);
    initResources();
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QString(":/icons/channel-player-%1.png").arg(size));
    QApplication::setWindowIcon(icon);
    installFontSubstitutions();

    // Declared before the window, so the window goes first and the players after
    // it.
    auto video = std::make_unique<player::gst::VideoWidget>(nullptr);
    player::gst::GstMediaPlayer mainPlayer(*video);
    std::unique_ptr<platform::SoundDevices> sound = platform::openSoundDevices();
    QtScreen screen;
    QtPointer pointer;
    SteadyClock clock;
    playback::ClockRandom random(clock);
    QtMessageBox messages;
    QtScheduler scheduler;
    MainWindow* window = nullptr;
    const auto sync = [&window] {
        if (window) window->sync();
    };
    ProgramState* appPtr = nullptr;
    Form3Window form3({}, [&appPtr, &sync](int key) {
        if (!appPtr) return;
        ui::form3KeyDown(*appPtr, key);
        sync();
    });

    ThreadFolderReader folders;
    folders.afterDone = sync;
    ProgramState a(Services{mainPlayer, *sound, screen, pointer, clock, random, messages, scheduler,
                            form3, toolkit(), folders},
                   std::filesystem::current_path());
    appPtr = &a;
    PlayerEvents events(a, sync);
    mainPlayer.setListener(&events);
    scheduler.afterTask = sync;

    if (!startup(a)) {
        // The message box says it in Japanese; a terminal gets it in English.
        const QScreen* shown = QGuiApplication::primaryScreen();
        const QSize size = shown ? shown->size() : QSize();
        std::fprintf(stderr,
                     "channel-player: the screen is %dx%d; it needs a screen 768 pixels high "
                     "(1024x768)\n",
                     size.width(), size.height());
        return 0;
    }

    MainWindow mainWindow(a, video.get());
    window = &mainWindow;
    pointer.onNews = [&mainWindow, &pointer](bool moved) {
        mainWindow.pointerNews(moved, pointer.seesMotion());
    };
    messages.setParent(&mainWindow);
    // The media controls and the screensaver follow every handled event and the players.
    DesktopIntegration desktop(a, sync, busProblem);
    mainWindow.afterSync = [&desktop] { desktop.update(); };
    mainPlayer.onActivity = mainWindow.afterSync;
    form3.onPlayerActivity = mainWindow.afterSync;
    mainWindow.showCentred();
    // Moves no widget of the window uses stop at the window (the hover pass still sees them).
    MotionGate motionGate(mainWindow);
    motionGate.watch();
    const int rc = QApplication::exec();
    mainPlayer.onActivity = nullptr;
    form3.onPlayerActivity = nullptr;
    mainWindow.afterSync = nullptr;
    mainPlayer.setListener(nullptr);
    pointer.onNews = nullptr;
    window = nullptr;
    return rc;
}

}  // namespace app::qt
