#include "player/qt/video_widget.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <utility>

#include "player/video_fit.h"

namespace player::qt {

namespace {

constexpr int kBarHeight = 28;
constexpr int kSliderSteps = 1000;

QString clockText(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    const auto whole = static_cast<long long>(seconds);
    return QString("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QChar('0'));
}

}  // namespace

// Play/pause, stop, a seek slider and the times, along the bottom of the surface.
class ControlBar : public QWidget {
  public:
    explicit ControlBar(VideoWidget& owner) : QWidget(&owner), owner_(owner) {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(40, 40, 40));
        pal.setColor(QPalette::WindowText, Qt::white);
        setPalette(pal);

        playPause_ = std::make_unique<QToolButton>(this);
        stop_ = std::make_unique<QToolButton>(this);
        slider_ = std::make_unique<QSlider>(Qt::Horizontal, this);
        times_ = std::make_unique<QLabel>(this);
        stop_->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
        stop_->setToolTip("Stop");
        stop_->setAccessibleName("Stop");
        slider_->setAccessibleName("Position");
        slider_->setRange(0, kSliderSteps);
        times_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setPlaying(false);
        setTimes(0, 0);

        QObject::connect(playPause_.get(), &QToolButton::clicked, this, [this] {
            const auto& action = playing_ ? owner_.onPause : owner_.onPlay;
            if (action) action();
        });
        QObject::connect(stop_.get(), &QToolButton::clicked, this, [this] {
            if (owner_.onStop) owner_.onStop();
        });
        QObject::connect(slider_.get(), &QSlider::sliderReleased, this,
                         [this] { seekTo(slider_->value()); });
        // Clicks on the groove step the value without a drag.
        QObject::connect(slider_.get(), &QSlider::valueChanged, this, [this](int v) {
            if (!updating_ && !slider_->isSliderDown()) seekTo(v);
        });
    }

    void setTimes(double elapsed, double total) {
        total_ = total > 0 && std::isfinite(total) ? total : 0;
        times_->setText(clockText(elapsed) + " / " + clockText(total_));
        if (slider_->isSliderDown()) return;
        updating_ = true;
        const double ratio = total_ > 0 ? std::clamp(elapsed / total_, 0.0, 1.0) : 0.0;
        slider_->setValue(static_cast<int>(std::lround(ratio * kSliderSteps)));
        updating_ = false;
    }

    void setPlaying(bool playing) {
        playing_ = playing;
        playPause_->setIcon(
            style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
        playPause_->setToolTip(playing ? "Pause" : "Play");
        playPause_->setAccessibleName(playPause_->toolTip());
    }

  protected:
    void resizeEvent(QResizeEvent*) override {
        const int h = height() - 4;
        const int timesWidth = std::min(100, width() / 3);
        playPause_->setGeometry(2, 2, h, h);
        stop_->setGeometry(4 + h, 2, h, h);
        const int sliderLeft = 8 + 2 * h;
        times_->setGeometry(width() - timesWidth - 4, 2, timesWidth, h);
        slider_->setGeometry(sliderLeft, 2, std::max(0, width() - timesWidth - 8 - sliderLeft), h);
    }
    // The bar uses its clicks; they must not reach the window behind.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }

  private:
    void seekTo(int value) {
        if (total_ > 0 && owner_.onSeek) owner_.onSeek(total_ * value / kSliderSteps);
    }

    VideoWidget& owner_;
    std::unique_ptr<QToolButton> playPause_;
    std::unique_ptr<QToolButton> stop_;
    std::unique_ptr<QSlider> slider_;
    std::unique_ptr<QLabel> times_;
    double total_ = 0;
    bool playing_ = false;
    bool updating_ = false;
};

// A frameless window over the whole screen showing the picture as large as it fits.
class FullScreenView : public QWidget {
  public:
    explicit FullScreenView(VideoWidget& owner)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), owner_(owner) {
        setWindowTitle("Full screen");
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::BlankCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        owner_.paintContent(p, rect(), owner_.fullScreenPicture(size()));
    }
    void resizeEvent(QResizeEvent*) override { owner_.publishView(); }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) {
            owner_.leaveFullScreen();
            return;
        }
        QWidget::keyPressEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent*) override { owner_.leaveFullScreen(); }

  private:
    VideoWidget& owner_;
};

VideoWidget::VideoWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    bar_ = std::make_unique<ControlBar>(*this);
    bar_->hide();
    publishView();
    noteTimer_.setSingleShot(true);
    QObject::connect(&noteTimer_, &QTimer::timeout, this, [this] { showText({}, false); });
}

VideoWidget::~VideoWidget() = default;

void VideoWidget::setFrame(QImage frame, QSize natural) {
    natural_ = natural.isEmpty() ? frame.size() : natural;
    frame_ = std::move(frame);
    if (passing_ && !frame_.isNull() && !noteTimer_.isActive()) noteTimer_.start(kNoteMs);
    update();
    if (fullScreen_ && fullScreen_->isVisible()) fullScreen_->update();
}

void VideoWidget::clearFrame() {
    if (frame_.isNull()) return;
    setFrame(QImage());
}

void VideoWidget::setMessage(const std::string& text) { showText(text, false); }

void VideoWidget::setNote(const std::string& text) { showText(text, true); }

void VideoWidget::showText(const std::string& text, bool passing) {
    message_ = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    passing_ = passing && !message_.isEmpty();
    noteTimer_.stop();
    if (passing_ && !frame_.isNull()) noteTimer_.start(kNoteMs);
    update();
    if (fullScreen_) fullScreen_->update();
}

void VideoWidget::setDisplaySize(platform::DisplaySize size) {
    if (size == platform::DisplaySize::FullScreen) {
        if (size_ == platform::DisplaySize::FullScreen) return;
        sizeBefore_ = size_;
        size_ = size;
        if (!fullScreen_) {
            fullScreen_ = std::make_unique<FullScreenView>(*this);
            fullSight_ = std::make_unique<platform::qt::WindowSight>(*fullScreen_,
                                                                     [this] { publishView(); });
        }
        if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
            fullScreen_->setGeometry(s->geometry());
        fullScreen_->showFullScreen();
        fullScreen_->raise();
        fullScreen_->activateWindow();
        fullScreen_->setFocus();
    } else {
        size_ = size;
        if (fullScreen_) fullScreen_->hide();
    }
    publishView();
    update();
}

void VideoWidget::leaveFullScreen() {
    if (size_ != platform::DisplaySize::FullScreen) return;
    // Only hidden: this runs inside the full-screen window's own event handler.
    fullScreen_->hide();
    size_ = sizeBefore_;
    publishView();
    update();
}

QWidget* VideoWidget::fullScreenView() const {
    return fullScreen_ && fullScreen_->isVisible() ? fullScreen_.get() : nullptr;
}

void VideoWidget::setControlPanel(bool shown) {
    panel_ = shown;
    bar_->setVisible(shown);
    publishView();
    update();
}

QWidget* VideoWidget::controlBar() const { return bar_.get(); }

void VideoWidget::setTimes(double elapsed, double total) { bar_->setTimes(elapsed, total); }

void VideoWidget::setPlaying(bool playing) { bar_->setPlaying(playing); }

QRect VideoWidget::pictureArea() const {
    QRect area = rect();
    if (panel_) area.setBottom(area.bottom() - std::min(kBarHeight, area.height()));
    return area;
}

namespace {

// A picture of `natural` pixels at `size`, centred in `area` (and larger than it at Double).
QRect placed(const QSize& natural, platform::DisplaySize size, const QRect& area) {
    const PictureSize s =
        shownSize({natural.width(), natural.height()}, size, {area.width(), area.height()});
    if (s.empty()) return {};
    return QRect(area.left() + (area.width() - s.width) / 2,
                 area.top() + (area.height() - s.height) / 2, s.width, s.height);
}

}  // namespace

QRect VideoWidget::videoRect() const {
    if (frame_.isNull() || size_ == platform::DisplaySize::FullScreen) return {};
    return placed(natural_, size_, pictureArea());
}

QRect VideoWidget::fullScreenPicture(const QSize& screen) const {
    if (frame_.isNull()) return {};
    return placed(natural_, platform::DisplaySize::FullScreen, QRect(QPoint(0, 0), screen));
}

void VideoWidget::publishView() {
    QSize area = pictureArea().size();
    const bool full = size_ == platform::DisplaySize::FullScreen && fullScreen_;
    if (full) area = fullScreen_->size();
    const platform::qt::WindowSight* sight = full ? fullSight_.get() : sight_.get();
    const bool seen = !sight || sight->seen();
    view_->setView({size_, {area.width(), area.height()}, seen});
    if (seen && !std::exchange(seen_, seen) && onSeenAgain) onSeenAgain();
    seen_ = seen;
}

void VideoWidget::showEvent(QShowEvent*) {
    // Watched from the first show, when the widget knows its window.
    QWidget* top = window();
    if (top == sightOf_) return;
    sightOf_ = top;
    sight_ = std::make_unique<platform::qt::WindowSight>(*top, [this] { publishView(); });
    publishView();
}

namespace {

// Black over `area` but for `covered`, which the picture paints over: filling all of it
// first wrote each of the picture's pixels twice more a frame.
void fillAround(QPainter& p, const QRect& area, const QRect& covered) {
    for (const QRect& r : QRegion(area).subtracted(covered & area)) p.fillRect(r, Qt::black);
}

}  // namespace

void VideoWidget::paintContent(QPainter& p, const QRect& area, const QRect& picture) const {
    const bool drawn = !frame_.isNull() && !picture.isEmpty();
    fillAround(p, area, drawn ? picture : QRect());
    p.save();
    p.setClipRect(area);
    if (drawn) {
        // Scaled here only until the engine's pictures come at the new size.
        if (picture.size() == frame_.size())
            p.drawImage(picture.topLeft(), frame_);
        else {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(picture, frame_);
        }
    }
    if (!message_.isEmpty()) {
        p.setPen(Qt::white);
        p.drawText(area.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, message_);
    }
    p.restore();
}

void VideoWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect area = pictureArea();
    fillAround(p, rect(), area);
    paintContent(p, area, videoRect());
}

void VideoWidget::resizeEvent(QResizeEvent*) {
    bar_->setGeometry(0, std::max(0, height() - kBarHeight), width(),
                      std::min(kBarHeight, height()));
    publishView();
}

// The bar, a child, takes its own clicks; the rest go on to the parent.
void VideoWidget::mousePressEvent(QMouseEvent* e) { e->ignore(); }
void VideoWidget::mouseReleaseEvent(QMouseEvent* e) { e->ignore(); }
void VideoWidget::mouseDoubleClickEvent(QMouseEvent* e) { e->ignore(); }

}  // namespace player::qt
