// Whether anything of a top-level window can be seen: not minimised, not hidden or
// unexposed once shown, and on X11 not wholly covered by other windows, as the X server
// tells. A window never shown counts as seen (a grab still wants its pictures).
#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;
class QWidget;
struct xcb_connection_t;

namespace platform::qt {

class WindowSight : public QObject {
  public:
    // `changed` is called on the window's thread each time seen() changes.
    WindowSight(QWidget& window, std::function<void()> changed);
    ~WindowSight() override;
    WindowSight(const WindowSight&) = delete;
    WindowSight& operator=(const WindowSight&) = delete;

    bool seen() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    struct Disconnect {
        void operator()(xcb_connection_t* c) const;
    };
    void attach();
    bool coveredByOthers() const;
    void readServer();
    void update();

    QWidget& window_;
    std::function<void()> changed_;
    QPointer<QWindow> handle_;
    // A connection of our own to the X server, which tells it what covers the window; the
    // toolkit's connection and its events stay the toolkit's.
    std::unique_ptr<xcb_connection_t, Disconnect> x_;
    std::unique_ptr<QSocketNotifier> xReadable_;
    std::uint32_t xid_ = 0;
    bool shown_ = false;
    bool covered_ = false;
    bool last_ = true;
};

}  // namespace platform::qt
