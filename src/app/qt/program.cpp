#include "app/qt/program.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/qt/form3_window.h"
#include "app/qt/main_window.h"
#include "app/startup.h"
#include "app/toolkit.h"
#include "model/app.h"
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
namespace {

// Hands the main player's events to the logic, then shows what changed.
class PlayerEvents : public player::PlayerListener {
  public:
    PlayerEvents(App& a, std::function<void()> sync) : app_(a), sync_(std::move(sync)) {}
    void endOfStream() override {
        playback::endOfStream(app_);
        sync_();
    }
    void playError(const std::string& message) override {
        playback::playError(app_, message);
        sync_();
    }

  private:
    App& app_;
    std::function<void()> sync_;
};

#ifndef PLAYER_VERSION
#define PLAYER_VERSION "unknown"
#endif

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

// The player itself takes no arguments; these two only print.
Request readCommandLine(int argc, char** argv) {
    if (argc <= 1) return Request::Run;
    const std::string_view arg = argv[1];
    if (argc == 2 && (arg == "--help" || arg == "-h")) return Request::Help;
    if (argc == 2 && arg == "--version") return Request::Version;
    return Request::Refuse;
}

std::string envText(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The variable naming the display Qt will use, empty when Qt needs none (offscreen).
std::string displayVariable() {
    const std::string platform = envText("QT_QPA_PLATFORM");
    if (platform.starts_with("wayland")) return "WAYLAND_DISPLAY";
    if (platform.empty() || platform.starts_with("xcb")) {
        if (platform.empty() && envText("DISPLAY").empty() && !envText("WAYLAND_DISPLAY").empty())
            return "WAYLAND_DISPLAY";
        return "DISPLAY";
    }
    return "";
}

// Qt aborts when it cannot open the display it was given. While the application is made,
// its messages are held back: on that failure one plain line replaces them.
std::vector<std::string> heldMessages;
std::string heldDisplayVariable;

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "channel-player: needs a graphical display; could not open %s=%s\n",
                     heldDisplayVariable.c_str(), envText(heldDisplayVariable.c_str()).c_str());
        std::_Exit(1);
    }
    heldMessages.push_back(qFormatLogMessage(type, context, text).toStdString());
}

}  // namespace

int runProgram(int argc, char** argv) {
    switch (readCommandLine(argc, argv)) {
        case Request::Help:
            std::printf("%s\n\n%s", kUsage, kHelp);
            return 0;
        case Request::Version:
            std::printf("channel-player %s\n", PLAYER_VERSION);
            return 0;
        case Request::Refuse:
            std::fprintf(stderr, "%s\n", kUsage);
            return 2;
        case Request::Run:
            break;
    }
    const std::string variable = displayVariable();
    if (!variable.empty() && envText(variable.c_str()).empty()) {
        std::fprintf(stderr, "channel-player: needs a graphical display, but %s is not set\n",
                     variable.c_str());
        return 1;
    }

    player::gst::initEngine(&argc, &argv);
    heldDisplayVariable = variable.empty() ? "QT_QPA_PLATFORM" : variable;
    const QtMessageHandler previous = qInstallMessageHandler(holdMessage);
    QApplication qapp(argc, argv);
    qInstallMessageHandler(previous);
    for (const std::string& message : heldMessages) std::fprintf(stderr, "%s\n", message.c_str());
    heldMessages.clear();
    QApplication::setApplicationName("channel-player");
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
    App* appPtr = nullptr;
    Form3Window form3({}, [&appPtr, &sync](int key) {
        if (!appPtr) return;
        ui::form3KeyDown(*appPtr, key);
        sync();
    });

    ThreadFolderReader folders;
    folders.afterDone = sync;
    App a(Services{mainPlayer, *sound, screen, pointer, clock, random, messages, scheduler, form3,
                   toolkit(), folders},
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
    mainWindow.showCentred();
    const int rc = QApplication::exec();
    mainPlayer.setListener(nullptr);
    pointer.onNews = nullptr;
    window = nullptr;
    return rc;
}

}  // namespace app::qt
