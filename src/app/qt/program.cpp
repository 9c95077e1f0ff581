#include "app/qt/program.h"

#include <QApplication>
#include <QIcon>
#include <filesystem>
#include <memory>

#include "app/app.h"
#include "app/qt/form3_window.h"
#include "app/qt/main_window.h"
#include "app/qt/real_services.h"
#include "app/startup.h"
#include "platform/pulse/open_sound_devices.h"
#include "playback/clock_random.h"
#include "playback/play_queue.h"
#include "player/gst/gst_media_player.h"
#include "player/gst/video_widget.h"
#include "ui/transport.h"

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

}  // namespace

int runProgram(int argc, char** argv) {
    player::gst::initEngine(&argc, &argv);
    QApplication qapp(argc, argv);
    QApplication::setApplicationName("channel-player");
    QApplication::setQuitOnLastWindowClosed(false);
    QIcon icon;
    for (const char* file : {":/icon-16.png", ":/icon-32.png", ":/icon-48.png"}) icon.addFile(file);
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

    App a(Services{mainPlayer, *sound, screen, pointer, clock, random, messages, scheduler, form3},
          std::filesystem::current_path());
    appPtr = &a;
    PlayerEvents events(a, sync);
    mainPlayer.setListener(&events);
    scheduler.afterTask = sync;

    if (!startup(a)) return 0;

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
