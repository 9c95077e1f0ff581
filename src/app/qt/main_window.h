// Form1 on screen: widgets made from the window model, events forwarded to the handlers,
// and only the changed properties pushed back after each event.
#pragma once

#include <QRect>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/qt/hover_driver.h"
#include "model/controls.h"

class QCheckBox;
class QLineEdit;
class QScrollBar;
class QPushButton;
class QScreen;

namespace app {
class App;
}
namespace browser::qt {
class BrowserViews;
}

namespace app::qt {

class MainWindow : public QWidget {
  public:
    // `video` is the main player's surface; it is placed in the player's area.
    MainWindow(App& a, QWidget* video);
    ~MainWindow() override;

    // Pushes every changed property of the model to the widgets; ends the program when asked.
    void sync();
    // Runs at the end of every sync(), after each handled event.
    std::function<void()> afterSync;
    // Places the window centred on the screen (where the window system lets a client
    // place a window), shows it, and tells the model where it is.
    void showCentred();

    QWidget* widgetFor(Ctl c) const { return widgets_[static_cast<std::size_t>(c)]; }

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
    void build();
    void applyControl(Ctl c);
    void applyColour(Ctl c, QWidget* w);
    void syncControls();
    void quitIfAsked();
    bool overPlayer(const QPoint& p) const;
    bool onScreen(const QWidget* w) const;
    void watchScreen(QScreen* s);
    // Tells the model where the layout's origin lies on the screen.
    void noteOrigin();

    App& app_;
    QWidget* video_;
    // Holds every control at its layout place; lies at the window's origin unless the
    // window system sized the window itself.
    QWidget* canvas_ = nullptr;
    std::array<QWidget*, kControlCount> widgets_{};
    std::unique_ptr<browser::qt::BrowserViews> browserViews_;
    HoverDriver hover_;
    bool captionOwed_ = false;  // Command1's caption waits until it is on the screen
    bool closing_ = false;
    bool inDoubleClick_ = false;
    // The window's screen, looked up again only once it may have changed.
    mutable std::optional<QRect> screenRect_;
    // The caption each label was last given (none yet), so a recolour leaves its text alone.
    std::array<std::optional<std::string>, kControlCount> appliedCaption_;
    // The text colour each label and check box was last given.
    std::array<std::optional<Rgb>, kControlCount> appliedColour_;
};

}  // namespace app::qt
