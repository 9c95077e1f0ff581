#include "app/qt/form3_window.h"

#include <QApplication>
#include <QKeyEvent>

#include "app/controls.h"
#include "app/events.h"
#include "player/gst/gst_media_player.h"
#include "player/gst/video_widget.h"

namespace app::qt {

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
    // Key preview, once per key: where the key is first delivered within this
    // window.
    if (e->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        const bool first = focus ? w == focus : w == this;
        if (first && w->window() == this && onKeyDown) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            onKeyDown(key == Qt::Key_Escape                             ? kKeyEsc
                      : (key == Qt::Key_Return || key == Qt::Key_Enter) ? kKeyEnter
                                                                        : key);
        }
    }
    return QWidget::eventFilter(watched, e);
}

void Form3Window::Later::operator()(QObject* o) const {
    if (o) o->deleteLater();
}

Form3Window::Form3Window(std::string audioSink, std::function<void(int)> onKeyDown)
    : audioSink_(std::move(audioSink)), onKeyDown_(std::move(onKeyDown)) {}

Form3Window::~Form3Window() {
    // Torn down with the program: delete now, the player before its surface.
    delete player_.release();
    delete window_.release();
}

player::MediaPlayer& Form3Window::ensurePlayer() {
    if (!window_) {
        window_.reset(new Form3Widget());
        window_->onKeyDown = onKeyDown_;
        auto* video = new player::gst::VideoWidget(window_.get());
        const Rect r = kForm3PlayerRect;
        video->setGeometry(r.left, r.top, r.width, r.height);
        player_.reset(new player::gst::GstMediaPlayer(*video, audioSink_));
    }
    return *player_;
}

void Form3Window::show() {
    ensurePlayer();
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
}

}  // namespace app::qt
