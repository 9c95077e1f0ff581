#include "app/qt/form3_window.h"

#include <QApplication>
#include <QCloseEvent>

#include "app/qt/key_preview.h"
#include "model/controls.h"
#include "platform/qt/taskbar_state.h"
#include "player/gst/gst_media_player.h"
#include "player/qt/video_widget.h"

namespace app::qt {

using model::kForm3Height;
using model::kForm3PlayerRect;
using model::kForm3Width;
using model::kKeyEsc;
using model::Rect;

Form3Widget::Form3Widget() {
    setWindowTitle("Form3");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::Tool);
    setFixedSize(kForm3Width, kForm3Height);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
    qApp->installEventFilter(this);
}

Form3Widget::~Form3Widget() { qApp->removeEventFilter(this); }

bool Form3Widget::eventFilter(QObject* watched, QEvent* e) {
    if (const int code = previewedKey(watched, e, this); code >= 0 && onKeyDown) onKeyDown(code);
    return QWidget::eventFilter(watched, e);
}

void Form3Widget::closeEvent(QCloseEvent* e) {
    // The window manager's close (its button, Alt+F4) is Esc here: playback goes back to
    // the main window, which closes this one. Qt's own hide would leave the main player
    // paused and the program believing the window open.
    e->ignore();
    if (onKeyDown) onKeyDown(kKeyEsc);
}

void Form3Window::Later::operator()(QObject* o) const {
    if (o) o->deleteLater();
}

Form3Window::Form3Window(platform::BlockingPool& pool, std::string audioSink,
                         std::function<void(int)> onKeyDown)
    : pool_(pool), audioSink_(std::move(audioSink)), onKeyDown_(std::move(onKeyDown)) {}

Form3Window::~Form3Window() {
    // Torn down with the program: delete now, the player before its surface.
    delete player_.release();
    delete window_.release();
}

platform::MediaPlayer& Form3Window::ensurePlayer() {
    if (!window_) {
        window_.reset(new Form3Widget());
        window_->onKeyDown = onKeyDown_;
        auto* video = new player::qt::VideoWidget(window_.get());
        video->setAccessibleName("Player");
        const Rect r = kForm3PlayerRect;
        video->setGeometry(r.left, r.top, r.width, r.height);
        player_.reset(new player::gst::GstMediaPlayer(*video, pool_, audioSink_));
        player_->onActivity = [this] {
            if (onPlayerActivity) onPlayerActivity();
        };
    }
    return *player_;
}

void Form3Window::show() {
    ensurePlayer();
    // As the main window: no task-bar button of its own.
    if (!window_->isVisible()) platform::qt::keepOffTaskbar(*window_);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void Form3Window::close() {
    if (!window_) return;
    window_->hide();
    // Released after the current event: close can come from the window's own key
    // event.
    player_.reset();
    window_.reset();
    if (onClosed) onClosed();
}

}  // namespace app::qt
