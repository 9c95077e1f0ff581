// Form1 on screen: the window's events handed to the handlers, and only the changed
// properties pushed back to the widgets after each one.
#pragma once

#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "app/qt/control_widgets.h"
#include "app/qt/hover_driver.h"
#include "app/qt/player_area.h"
#include "model/controls.h"

class QScreen;

namespace model {
class ProgramState;
}
namespace playback {
struct PlaybackState;
}
namespace app::qt {

class BrowserViews;

// Form1's frame: borderless, black, the layout's size, in the window's font. Made
// before the window's own parts, so that none of them sees a half-made frame.
class Form1Frame : public QWidget {
  protected:
    Form1Frame();
};

class MainWindow : public Form1Frame {
  public:
    // `video` is the main player's surface, shown in the player's area while the window
    // lives; it and `playback` stay the caller's.
    MainWindow(model::ProgramState& a, playback::PlaybackState& playback, QWidget* video);
    ~MainWindow() override;

    // Runs an event handler, then shows what it changed.
    template <class Handler>
    void dispatch(Handler&& handler) {
        handler(app_);
        sync();
    }
    // Pushes every changed property of the model to the widgets; ends the program when asked.
    void sync();
    // Runs at the end of every sync(), after each handled event.
    std::function<void()> afterSync;
    // Runs, once and from the event loop, when the program is asked to end; it ends the
    // event loop when done. Unset: the loop ends at once.
    std::function<void()> shutDown;
    // Shows the window filling the screen with the layout centred in it, and tells the
    // model where the layout lies.
    void showCentred();
    // Asks the window manager for the keyboard focus, so that Enter and Esc work at once.
    void takeFocus();

    QWidget* widgetFor(model::Control c) const { return controls_.widget(c); }

    // News of the pointer: it moved where we see it, or we stopped seeing it
    // (`seen` tells which holds now).
    void pointerNews(bool moved, bool seen) { hover_.pointerNews(moved, seen); }

  protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool event(QEvent* e) override;

  private:
    // Makes the canvas the controls lie on.
    QWidget* makeCanvas();
    void applyControl(model::Control c);
    void syncControls();
    void quitIfAsked();
    // The window moved or changed its size: the model hears where it lies now.
    void placeChanged();
    // The window's screen, or its size, changed.
    void screenChanged();
    bool overPlayer(const QPoint& p) const;
    bool onScreen(const QWidget* w) const;
    void watchScreen(QScreen* s);
    // Tells the model where the layout's origin lies on the screen.
    void noteOrigin();

    model::ProgramState& app_;
    playback::PlaybackState& playback_;
    // The window's screen, looked up again only once it may have changed (first: event()
    // may reset it while the parts below are made).
    mutable std::optional<QRect> screenRect_;
    // Holds every control at its layout place; lies at the window's origin unless the
    // window system sized the window itself.
    QWidget* canvas_;
    HoverDriver hover_;
    ControlWidgets controls_;
    PlayerArea player_;
    std::unique_ptr<BrowserViews> browserViews_;
    bool closing_ = false;
    bool inDoubleClick_ = false;
};

}  // namespace app::qt
