// The production services over Qt and the operating system.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include "platform/services.h"

class QWidget;

namespace platform::qt {

class QtScreen : public platform::Screen {
  public:
    int width() const override;
    int height() const override;
};

// The pointer's screen position. Asking the X server costs a round trip, so the position
// is taken from the mouse events Qt delivers to the program's windows, and the server is
// asked only while the pointer may be somewhere no event reports (outside every window
// of ours), and once in a while as a safety net.
class QtPointer : public QObject, public platform::Pointer {
  public:
    QtPointer();
    ~QtPointer() override;
    platform::Point position() const override;
    // Whether the pointer's motion reaches us as events now.
    bool seesMotion() const { return known_; }
    // Called after each motion we see (`moved`) and when we stop seeing it.
    std::function<void(bool moved)> onNews;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    static constexpr int kRecheckEvery = 100;  // position() calls: a safety net
    void movedTo(platform::Point global);
    void seeAgainIfOverActiveWindow();

    mutable platform::Point last_{};
    mutable bool known_ = false;
    mutable int sinceQuery_ = 0;
};

class SteadyClock : public platform::Clock {
  public:
    SteadyClock() { timer_.start(); }
    std::uint32_t tickCount() const override {
        return static_cast<std::uint32_t>(timer_.elapsed());
    }

  private:
    QElapsedTimer timer_;
};

class QtMessageBox : public platform::MessageBox {
  public:
    explicit QtMessageBox(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    void show(const std::string& text, const std::string& title) override;

  private:
    QWidget* parent_;
};

class QtScheduler : public QObject, public platform::Scheduler {
  public:
    Id singleShot(int ms, std::function<void()> task) override;
    void cancel(Id id) override;
    // Runs after each task, so the window can show what the task changed.
    std::function<void()> afterTask;

  private:
    std::map<Id, std::unique_ptr<QTimer>> timers_;
    Id next_ = 1;
};

}  // namespace platform::qt
