#include "app/qt/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include "app/events.h"
#include "app/qt/browser_views.h"
#include "app/qt/fonts_and_styles.h"
#include "app/qt/key_preview.h"
#include "model/program_state.h"
#include "platform/qt/taskbar_state.h"

namespace app::qt {

using model::Control;
using model::Font;
using model::kControlCount;
using model::kForm1Height;
using model::kForm1Width;
using model::labelControl;
using model::ProgramState;
using model::WindowModel;

Form1Frame::Form1Frame() {
    setWindowTitle("Form1");
    // A normal window, shown full screen: window managers may keep a utility window out of
    // the full-screen state. It asks for no task-bar button when it is shown.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(kForm1Width, kForm1Height);
}

QWidget* MainWindow::makeCanvas() {
    auto* canvas = new QWidget(this);
    canvas->setFixedSize(kForm1Width, kForm1Height);
    setPalette(windowPalette(palette()));
    setAutoFillBackground(true);
    setFont(controlFont(Font::Window));
    return canvas;
}

MainWindow::MainWindow(ProgramState& a, playback::PlaybackState& playback, QWidget* video)
    : app_(a),
      playback_(playback),
      canvas_(makeCanvas()),
      hover_(a,
             [this] {
                 onTimer(app_);
                 // The pass changes only the window's own controls, never the browser's lists.
                 syncControls();
             }),
      controls_(
          canvas_, a, playback, [this](const ControlWidgets::Handler& h) { dispatch(h); },
          [this](const QWidget* w) { return onScreen(w); }),
      player_(canvas_, video),
      browserViews_(std::make_unique<BrowserViews>(canvas_, a, playback, [this] { sync(); })) {
    controls_.place(Control::MediaPlayer1, player_.surface());
    for (Control c : {Control::File1, Control::File2, Control::Dir1, Control::Drive1})
        controls_.place(c, browserViews_->widget(c));
    // What assistive tools call the controls that have no caption of their own.
    const struct {
        Control control;
        const char* name;
    } named[] = {
        {Control::Drive1, "Drive"},         {Control::Dir1, "Folder"},
        {Control::File2, "Media files"},    {Control::File1, "Play lists"},
        {Control::Text1, "Play list name"}, {Control::Command1, "Corner button"},
        {Control::MediaPlayer1, "Player"},  {Control::HScroll1, "Volume"},
        {Control::Text2, "Volume level"},
    };
    for (const auto& n : named)
        if (QWidget* w = controls_.widget(n.control))
            w->setAccessibleName(QString::fromUtf8(n.name));
    for (QScreen* s : QGuiApplication::screens()) watchScreen(s);
    QObject::connect(qApp, &QGuiApplication::screenAdded, this,
                     [this](QScreen* s) { watchScreen(s); });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, this, [this] { screenChanged(); });
    qApp->installEventFilter(this);
    sync();
}

MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

void MainWindow::applyControl(Control c) {
    if (c == Control::Timer1) {
        hover_.setOn(app_.form1.timerInterval() > 0 && !closing_);
        return;
    }
    controls_.apply(c);
}

void MainWindow::sync() {
    syncControls();
    if (browserViews_) browserViews_->sync();
    quitIfAsked();
    // A handler ran: what it changed may change the pass's outcome.
    hover_.news(false);
    if (afterSync) afterSync();
}

void MainWindow::syncControls() {
    const WindowModel::DirtySet dirty = app_.form1.takeDirty();
    if (dirty.any()) {
        for (int i = 0; i < kControlCount; ++i) {
            if (dirty.test(static_cast<std::size_t>(i))) applyControl(static_cast<Control>(i));
        }
        controls_.showColours();
    }
}

void MainWindow::quitIfAsked() {
    if (app_.quitRequested && !closing_) {
        closing_ = true;
        hover_.setOn(false);
        // Not quit(): that first asks every window to close, and the enlarged window
        // answers a close by handing playback back, so the program would stay.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (shutDown)
                    shutDown();
                else
                    QCoreApplication::exit(0);
            },
            Qt::QueuedConnection);
    }
}

void MainWindow::showCentred() {
    // The layout is larger than the screen and centred on it, its edges beyond the
    // screen's. Wayland lets no client place its window, and most X11 window managers move
    // a window back onto the screen; a window that fills the screen in the full-screen
    // state, with the layout centred in it, shows the same part of the layout everywhere.
    const QScreen* s = QGuiApplication::primaryScreen();
    const QRect screen = s ? s->geometry() : QRect(0, 0, 1024, 768);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Without a window manager the state alone sizes nothing.
    setGeometry(screen);
    platform::qt::keepOffTaskbar(*this);
    showFullScreen();
    takeFocus();
    noteOrigin();
}

void MainWindow::takeFocus() {
    // Asked for, not waited for: some window managers give a new window no focus, and
    // none gives it back by itself when another window of ours closes.
    raise();
    activateWindow();
}

void MainWindow::noteOrigin() { app_.windowOrigin = {x() + canvas_->x(), y() + canvas_->y()}; }

bool MainWindow::onScreen(const QWidget* w) const {
    // Asked after each move of the window (Command1): the screen's rectangle is looked
    // up only after the window changed screens or a screen changed its size.
    if (!screenRect_) {
        const QScreen* s = screen();
        screenRect_ = s ? s->geometry() : QRect();
    }
    const QRect global(w->mapTo(this, QPoint(0, 0)) + pos(), w->size());
    return screenRect_->isNull() || screenRect_->intersects(global);
}

void MainWindow::watchScreen(QScreen* s) {
    QObject::connect(s, &QScreen::geometryChanged, this, [this] { screenChanged(); });
}

bool MainWindow::event(QEvent* e) {
    if (e->type() == QEvent::ScreenChangeInternal) screenChanged();
    return QWidget::event(e);
}

bool MainWindow::overPlayer(const QPoint& p) const { return player_.contains(p - canvas_->pos()); }

void MainWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (inDoubleClick_) {
        inDoubleClick_ = false;
        return;
    }
    if (e->button() != Qt::LeftButton || overPlayer(e->position().toPoint())) return;
    dispatch(onFormClick);
}

void MainWindow::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || overPlayer(e->position().toPoint())) return;
    inDoubleClick_ = true;
    dispatch(onFormDblClick);
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // A close request from the window system ends the program as "End" does.
    if (!app_.quitRequested)
        dispatch([this](ProgramState& a) { onClick(a, playback_, labelControl(27)); });
    e->accept();
}

void MainWindow::screenChanged() {
    screenRect_.reset();
    controls_.placeChanged();
}

void MainWindow::placeChanged() {
    noteOrigin();
    controls_.placeChanged();
    if (controls_.captionOwed()) applyControl(Control::Command1);
    hover_.news(false);
}

void MainWindow::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    placeChanged();
}

void MainWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The layout's middle at the window's middle: where the window has the layout's own
    // size (wherever it could be placed), the two are one.
    canvas_->move((width() - kForm1Width) / 2, (height() - kForm1Height) / 2);
    placeChanged();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    // A modal box takes the pointer's events from this window: poll while it is open.
    if ((e->type() == QEvent::WindowBlocked || e->type() == QEvent::WindowUnblocked) &&
        (watched == this || watched == static_cast<QObject*>(windowHandle())))
        hover_.setBlocked(e->type() == QEvent::WindowBlocked);
    // Key preview: the window sees every key first; the key then goes on to the
    // focused control.
    if (const int code = previewedKey(watched, e, this); code > 0)
        dispatch([code](ProgramState& a) { onKeyDown(a, code); });
    return QWidget::eventFilter(watched, e);
}

}  // namespace app::qt
