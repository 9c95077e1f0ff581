// Whether anything of a top-level window can be seen: not minimised, not hidden or
// unexposed once shown, and on X11 not wholly covered by other windows, as the X server
// tells. A window never shown counts as seen (a grab still wants its pictures).
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QWindow>
#include <cstdint>
#include <functional>

class QWidget;

namespace platform::qt {

class WindowSight : public QObject, public QAbstractNativeEventFilter {
  public:
    // `changed` is called on the window's thread each time seen() changes.
    WindowSight(QWidget& window, std::function<void()> changed);
    ~WindowSight() override;
    WindowSight(const WindowSight&) = delete;
    WindowSight& operator=(const WindowSight&) = delete;

    bool seen() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    void attach();
    void update();

    QWidget& window_;
    std::function<void()> changed_;
    QPointer<QWindow> handle_;
    std::uint32_t xid_ = 0;
    bool filtering_ = false;
    bool shown_ = false;
    bool covered_ = false;
    bool last_ = true;
};

}  // namespace platform::qt
