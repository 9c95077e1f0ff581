// The enlarged window: a frameless 1024x768 window with a second player.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "platform/blocking_pool.h"
#include "platform/services.h"

namespace player::gst {
class GstMediaPlayer;
}
namespace player::qt {
class VideoWidget;
}

namespace app::qt {

class Form3Widget : public QWidget {
  public:
    Form3Widget();
    ~Form3Widget() override;
    std::function<void(int keyCode)> onKeyDown;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};

class Form3Window : public platform::EnlargedWindow {
  public:
    // `pool` and `audioSink` as for the main player; `onKeyDown` receives the window's keys.
    Form3Window(platform::BlockingPool& pool, std::string audioSink,
                std::function<void(int)> onKeyDown);
    ~Form3Window() override;

    platform::MediaPlayer& ensurePlayer() override;
    void show() override;
    void close() override;
    bool isOpen() const override { return window_ != nullptr; }

    QWidget* window() const { return window_.get(); }
    // Called whenever the enlarged player starts, pauses or stops.
    std::function<void()> onPlayerActivity;
    // Called once the window has closed.
    std::function<void()> onClosed;

  private:
    struct Later {
        void operator()(QObject* o) const;
    };
    platform::BlockingPool& pool_;
    std::string audioSink_;
    std::function<void(int)> onKeyDown_;
    std::unique_ptr<Form3Widget, Later> window_;
    std::unique_ptr<player::gst::GstMediaPlayer, Later> player_;
};

}  // namespace app::qt
