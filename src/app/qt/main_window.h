// Form1 on screen: widgets made from the window model, events forwarded to the handlers,
// and only the changed properties pushed back after each event.
#pragma once

#include <QLabel>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "model/controls.h"
#include "ui/hover.h"

class QCheckBox;
class QLineEdit;
class QScrollBar;
class QPushButton;
class QScreen;

namespace model {
class ProgramState;
}
namespace browser::qt {
class BrowserViews;
}

namespace app::qt {

// A label that reports clicks and double-clicks the way the program expects:
// a double-click arrives as a click, then a double-click.
class ClickLabel : public QLabel {
  public:
    explicit ClickLabel(QWidget* parent) : QLabel(parent) {}
    std::function<void()> onClick;
    std::function<void()> onDblClick;

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    bool inDoubleClick_ = false;
};

class MainWindow : public QWidget {
  public:
    // `video` is the main player's surface; it is placed in the player's area.
    MainWindow(model::ProgramState& a, QWidget* video);
    ~MainWindow() override;

    // Pushes every changed property of the model to the widgets; ends the program when asked.
    void sync();
    // Runs at the end of every sync(), after each handled event.
    std::function<void()> afterSync;
    // Places the window centred on the screen (where the window system lets a client
    // place a window), shows it, and tells the model where it is.
    void showCentred();

    QWidget* widgetFor(model::Control c) const { return widgets_[static_cast<std::size_t>(c)]; }

    // News of the pointer: it moved where we see it, or we stopped seeing it
    // (`seen` tells which holds now).
    void pointerNews(bool moved, bool seen);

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
    void applyControl(model::Control c);
    void applyColour(model::Control c, QWidget* w);
    void syncControls();
    void quitIfAsked();
    bool overPlayer(const QPoint& p) const;
    bool onScreen(const QWidget* w) const;
    void watchScreen(QScreen* s);
    // Tells the model where the layout's origin lies on the screen.
    void noteOrigin();
    // Timer1: runs the hover pass when `step` says so and arms itself for the next one.
    void hoverStep(ui::HoverWake::Step step);
    // Tells the wake rule of motion seen (`moved`) or of any other change, and acts on it.
    void hoverNews(bool moved);
    // Whether the pointer's motion cannot reach this window now.
    bool hoverBlind() const;
    std::uint32_t now() const;

    model::ProgramState& app_;
    QWidget* video_;
    // Holds every control at its layout place; lies at the window's origin unless the
    // window system sized the window itself.
    QWidget* canvas_ = nullptr;
    std::array<QWidget*, model::kControlCount> widgets_{};
    std::unique_ptr<browser::qt::BrowserViews> browserViews_;
    QTimer timer1_;
    ui::HoverWake wake_;
    bool hoverOn_ = false;      // Timer1 has an interval
    bool pointerSeen_ = false;  // motion reaches us as events
    bool blocked_ = false;      // a modal box is in front
    bool captionOwed_ = false;  // Command1's caption waits until it is on the screen
    bool closing_ = false;
    bool inDoubleClick_ = false;
    // The window's screen, looked up again only once it may have changed.
    mutable std::optional<QRect> screenRect_;
    // The caption each label was last given (none yet), so a recolour leaves its text alone.
    std::array<std::optional<std::string>, model::kControlCount> appliedCaption_;
    // The text colour each label and check box was last given.
    std::array<std::optional<model::Rgb>, model::kControlCount> appliedColour_;
};

// Key preview: the key code (Enter 13, Esc 27, others 0) of a key press that `window`
// should see first, or -1 when the event is not one. Each key counts once: at the widget
// it is first delivered to.
int previewedKey(QObject* watched, QEvent* e, const QWidget* window);

// The fonts of the window: the Japanese face and the title face with their stand-ins.
void installFontSubstitutions();
QFont controlFont(model::Font f);
// The title's font, given the face the system found for it.
QFont titleFontFor(const QString& face);
// The lists and the drive list, white on black.
extern const QString kListStyle;
extern const QString kComboStyle;

}  // namespace app::qt
