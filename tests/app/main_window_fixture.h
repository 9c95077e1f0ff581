// The main window made over the fakes, shown, with a record of what paints, and the
// pointer's events sent to it as the window system would send them.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QRegion>
#include <QWindow>
#include <map>
#include <memory>
#include <set>

#include "app/qt/label_board.h"
#include "app/qt/main_window.h"
#include "fakes/fakes.h"
#include "fakes/qt_environment.h"
#include "model/program_state.h"

// What Qt itself would do with the pointer: the same entry point its own tests use.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button,
                                      QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);

namespace window_tests {

using model::Control;
using model::labelControl;

inline app::qt::LabelBoard& boardOf(app::qt::MainWindow& w) {
    return *w.findChild<app::qt::LabelBoard*>();
}

// Which of the window's widgets paint, and where the window and the label board paint.
class PaintLog : public QObject {
  public:
    explicit PaintLog(app::qt::MainWindow& w) : window_(w), board_(boardOf(w)) {
        w.installEventFilter(this);
        board_.installEventFilter(this);
        for (int i = 0; i < model::kControlCount; ++i)
            if (QWidget* c = w.widgetFor(static_cast<Control>(i))) {
                c->installEventFilter(this);
                names_[c] = static_cast<Control>(i);
            }
    }
    std::set<Control> painted;  // widgets other than the board
    QRegion windowRegion, boardRegion;

    void clear() {
        painted.clear();
        windowRegion = boardRegion = QRegion();
    }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint) return false;
        if (o == &window_)
            windowRegion += static_cast<QPaintEvent*>(e)->region();
        else if (o == &board_)
            boardRegion += static_cast<QPaintEvent*>(e)->region();
        else if (auto it = names_.find(o); it != names_.end())
            painted.insert(it->second);
        return false;
    }

  private:
    app::qt::MainWindow& window_;
    app::qt::LabelBoard& board_;
    std::map<const QObject*, Control> names_;
};

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(t.start());
        window = std::make_unique<app::qt::MainWindow>(t.app, t.playback, nullptr);
        window->move(0, 0);
        window->show();
        settle();
        log = std::make_unique<PaintLog>(*window);
    }
    void settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    // A mouse event at window pixel `p`, as the window system would deliver it, 20 ms
    // after the one before.
    void send(QPoint p, Qt::MouseButtons held, Qt::MouseButton button, QEvent::Type type) {
        qt_handleMouseEvent(window->windowHandle(), p, window->mapToGlobal(p), held, button, type,
                            Qt::NoModifier, ++sentMouse_ * 20);
        settle();
    }
    // The next press comes too late to make a double-click with the last.
    void waitForDoubleClickToLapse() { sentMouse_ += 100; }
    // The pointer arrives at window pixel `p` a period after the last pass, as seen motion.
    void moveTo(QPoint p) {
        t.pointer.pos = {p.x(), p.y()};
        t.clock.now += 20;
        window->pointerNews(true, true);
        settle();
    }
    static QPoint centre(Control c) {
        const model::Rect& r = model::layoutOf(c).rect;
        return {r.left + r.width / 2, r.top + r.height / 2};
    }
    static QRect rectOf(Control c) {
        const model::Rect& r = model::layoutOf(c).rect;
        return {r.left, r.top, r.width, r.height};
    }

    fakes::TestApp t;
    std::unique_ptr<app::qt::MainWindow> window;
    std::unique_ptr<PaintLog> log;

  private:
    int sentMouse_ = 0;
};
}  // namespace window_tests
