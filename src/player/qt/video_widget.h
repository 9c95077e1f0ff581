// The player's surface: paints the latest video frame at the chosen display size, the
// reason a file cannot be played, and the player's own control bar.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/media_player.h"
#include "platform/qt/window_sight.h"
#include "player/view_target.h"

namespace player::qt {

class ControlBar;
class FullScreenView;

class VideoWidget : public QWidget {
  public:
    explicit VideoWidget(QWidget* parent = nullptr);
    ~VideoWidget() override;

    // A BGRx picture (QImage::Format_RGB32); the newest one replaces the one shown.
    // `natural` is the picture's own size before the engine scaled it (empty: the
    // image's size); the place shown follows from it, the image is drawn into that.
    void setFrame(QImage frame, QSize natural = {});
    // No picture: the area shows black.
    void clearFrame();
    const QImage& frame() const { return frame_; }
    // The size the engine is to scale pictures to follows this.
    std::shared_ptr<ViewTarget> viewTarget() const { return view_; }

    // A text shown in place of the picture (the name's own bytes, UTF-8 for display);
    // empty hides it.
    void setMessage(const std::string& text);
    // A passing note in the same place: shown while no picture is drawn, and only for the
    // first kNoteMs of one, so that it does not hide what the user came to see.
    void setNote(const std::string& text);
    static constexpr int kNoteMs = 3000;
    // What the area shows now, a message or a note.
    const QString& message() const { return message_; }

    // FullScreen shows the picture on a window of its own over the whole screen; Esc
    // or a double-click there returns to the size chosen before.
    void setDisplaySize(platform::DisplaySize size);
    platform::DisplaySize displaySize() const { return size_; }
    // The full-screen window while it is shown, else nullptr.
    QWidget* fullScreenView() const;

    void setControlPanel(bool shown);
    bool controlPanel() const { return panel_; }
    QWidget* controlBar() const;
    // What the control bar shows: seconds played and the length (0 when unknown).
    void setTimes(double elapsed, double total);
    void setPlaying(bool playing);

    // The control bar's buttons and slider call these.
    std::function<void()> onPlay;
    std::function<void()> onPause;
    std::function<void()> onStop;
    std::function<void(double seconds)> onSeek;
    // The pictures are seen again after a time when none were made (view_target.h).
    std::function<void()> onSeenAgain;

    // Where the picture goes in the widget's coordinates, centred in its area: at Double it
    // may reach past the area, which cuts it (empty without a picture or in full screen).
    QRect videoRect() const;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // Clicks on the picture belong to the window behind it.
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    friend class FullScreenView;
    QRect pictureArea() const;
    QRect fullScreenPicture(const QSize& screen) const;
    void publishView();
    void leaveFullScreen();
    void paintContent(QPainter& p, const QRect& area, const QRect& picture) const;

    void showText(const std::string& text, bool passing);

    QImage frame_;
    QSize natural_;
    std::shared_ptr<ViewTarget> view_ = std::make_shared<ViewTarget>();
    QString message_;
    bool passing_ = false;  // the text is a note
    QTimer noteTimer_;      // runs from the note's first picture
    platform::DisplaySize size_ = platform::DisplaySize::Default;
    platform::DisplaySize sizeBefore_ = platform::DisplaySize::Default;
    bool panel_ = false;
    std::unique_ptr<ControlBar> bar_;
    std::unique_ptr<FullScreenView> fullScreen_;
    // What can be seen of the window the pictures are shown in, and of the full screen.
    std::unique_ptr<platform::qt::WindowSight> sight_;
    QWidget* sightOf_ = nullptr;
    std::unique_ptr<platform::qt::WindowSight> fullSight_;
    bool seen_ = true;
};

}  // namespace player::qt
