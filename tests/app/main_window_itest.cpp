#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QThread>
#include <QToolTip>
#include <QWindow>
#include <map>
#include <set>

#include "app/qt/fonts_and_styles.h"
#include "app/qt/main_window.h"
#include "app/qt/motion_gate.h"
#include "fakes/fakes.h"
#include "fakes/qt_environment.h"
#include "model/program_state.h"

// What Qt itself would do with the pointer: the same entry point its own tests use.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button,
                                      QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);

namespace {

using model::Control;
using model::labelControl;

// Which of the window's widgets paint, and where the window paints itself.
class PaintLog : public QObject {
  public:
    explicit PaintLog(app::qt::MainWindow& w) : window_(w) {
        w.installEventFilter(this);
        for (int i = 0; i < model::kControlCount; ++i)
            if (QWidget* c = w.widgetFor(static_cast<Control>(i))) {
                c->installEventFilter(this);
                names_[c] = static_cast<Control>(i);
            }
    }
    std::set<Control> painted;
    QRegion windowRegion;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint) return false;
        if (o == &window_)
            windowRegion += static_cast<QPaintEvent*>(e)->region();
        else if (auto it = names_.find(o); it != names_.end())
            painted.insert(it->second);
        return false;
    }

  private:
    app::qt::MainWindow& window_;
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

// Only a label whose colour changes repaints, and only its own rectangle of the window.
// The last cases: Audio Mute, red while muted whether inside or on the edge.
TEST_F(MainWindowTest, AMoveRepaintsOnlyTheLabelsWhoseColourChanged) {
    const Control a = labelControl(1), b = labelControl(2), mute = labelControl(41);
    struct Case {
        const char* what;
        QPoint to;
        bool muted;
        std::set<Control> repainted;
    };
    const Case cases[] = {
        {"onto a label", centre(a), false, {a}},
        {"within the lit label", centre(a) + QPoint(2, 1), false, {}},
        {"to the next label", centre(b), false, {a, b}},
        {"off every label", {500, 400}, false, {b}},
        {"nowhere new", {510, 405}, false, {}},
        {"onto the mute label, muted", centre(mute), true, {mute}},
        {"within it, muted", centre(mute) + QPoint(1, 0), true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.player.setMute(c.muted);
        log->painted.clear();
        log->windowRegion = QRegion();
        moveTo(c.to);
        // A changed label is transparent, so a neighbour overlapping it repaints with it.
        QRegion allowed;
        for (Control r : c.repainted) allowed += rectOf(r);
        for (Control r : c.repainted) EXPECT_TRUE(log->painted.count(r)) << model::controlName(r);
        for (Control p : log->painted)
            EXPECT_TRUE(allowed.intersects(window->widgetFor(p)->geometry()))
                << model::controlName(p) << " repainted";
        EXPECT_TRUE(log->windowRegion.subtracted(allowed).isEmpty())
            << "the window painted outside the changed labels";
    }
}

// A recolour repaints the label's text, not the whole of a 720-pixel channel row nor the
// neighbour it overlaps; yet what the screen shows, lit and unlit, is what a whole repaint
// draws: no pixel of the text left in its old colour.
TEST_F(MainWindowTest, ARecolourRepaintsOnlyItsTextAndLeavesNothingOld) {
    const Control a = labelControl(1), b = labelControl(2);
    const QRect rows = rectOf(a).united(rectOf(b));
    const auto screenIsWhole = [&] {
        const QImage onScreen =
            window->screen()
                ->grabWindow(window->winId(), rows.x(), rows.y(), rows.width(), rows.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        return onScreen == window->grab(rows).toImage().convertToFormat(QImage::Format_RGB32);
    };
    log->windowRegion = QRegion();
    moveTo(centre(a));
    const QRect painted = log->windowRegion.boundingRect();
    EXPECT_TRUE(rectOf(a).contains(painted));
    EXPECT_LT(painted.width(), 100) << "the window repainted " << painted.width() << " pixels wide";
    EXPECT_FALSE(log->windowRegion.intersects(rectOf(b))) << "the neighbour repainted";
    EXPECT_TRUE(screenIsWhole()) << "lit: the screen differs from a whole repaint";
    moveTo({500, 400});
    EXPECT_TRUE(screenIsWhole()) << "unlit: the screen differs from a whole repaint";
}

// A label recoloured by the pass, then renamed, shows the new name; a channel name too long
// for its label is cut in the middle and whole in the tip.
TEST_F(MainWindowTest, ARecolouredLabelStillTakesANewName) {
    const Control channel = labelControl(1);
    auto* shown = qobject_cast<QLabel*>(window->widgetFor(channel));
    ASSERT_NE(shown, nullptr);
    moveTo(centre(channel));
    moveTo({500, 400});
    const std::string names[] = {"short", std::string(300, 'x') + "end"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        t.app.form1.setCaption(channel, name);
        window->sync();
        const QString full = QString::fromStdString(name);
        if (name.size() < 10) {
            EXPECT_EQ(shown->text(), full);
        } else {
            EXPECT_NE(shown->text(), full);
            EXPECT_TRUE(shown->text().endsWith("end"));
            EXPECT_EQ(shown->toolTip(), full);
        }
    }
}

// Where a widget's text starts: the first lit row and column of it drawn on black.
QPoint inkCorner(QWidget* w) {
    QImage image(w->size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int top = -1, left = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 100) {
                if (top < 0) top = y;
                if (left < 0 || x < left) left = x;
            }
    return {left, top};
}

// A label's text is drawn from the top-left corner of its rectangle, in each of the three
// fonts: a taller or wider rectangle leaves it where it is.
TEST_F(MainWindowTest, ALabelsTextStartsAtItsTopLeftCorner) {
    app::qt::installFontSubstitutions();
    for (Control c : {labelControl(1), labelControl(28), labelControl(36)}) {
        SCOPED_TRACE(std::string(model::controlName(c)));
        QWidget* w = window->widgetFor(c);
        const QPoint corner = inkCorner(w);
        ASSERT_GE(corner.y(), 0) << "no text drawn";
        w->resize(w->width() + 40, w->height() * 3);
        EXPECT_EQ(inkCorner(w), corner);
        w->setGeometry(rectOf(c));
    }
}

// Command1 shows the pointer's position only while it lies on the screen; whether it does
// is asked again after the window moves.
TEST_F(MainWindowTest, ThePositionButtonWritesOnlyOnTheScreenAndFollowsTheWindow) {
    auto* button = qobject_cast<QPushButton*>(window->widgetFor(Control::Command1));
    ASSERT_NE(button, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const auto globalRect = [&] {
        return QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
    };
    ASSERT_FALSE(screen.intersects(globalRect())) << "the button starts on the screen";
    moveTo({500, 400});
    EXPECT_EQ(button->text(), QString()) << "an unseen button was written";

    // Onto the screen: the position owed is written, and each later one.
    const QPoint home = window->pos();
    const auto moveWindow = [&](QPoint to) {
        window->move(to);
        for (int i = 0; i < 100 && window->pos() != to; ++i) {
            QThread::msleep(10);
            settle();
        }
        settle();
    };
    // Its left edge a few pixels inside the screen's right edge.
    moveWindow(home - QPoint(globalRect().x() - (screen.right() - 5), 0));
    ASSERT_TRUE(screen.intersects(globalRect()));
    EXPECT_EQ(button->text(), "500:400");
    moveTo({510, 405});
    EXPECT_EQ(button->text(), "510:405");

    // Off it again: the text stays as it was.
    moveWindow(home);
    ASSERT_FALSE(screen.intersects(globalRect()));
    moveTo({520, 410});
    EXPECT_EQ(button->text(), "510:405");
}

// Which events of pointer motion reach each widget, and how many moves the application saw.
class MotionLog : public QObject {
  public:
    std::map<const QObject*, int> moves, enters, leaves;
    int seenByApplication = 0;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseMove && o->isWindowType()) ++seenByApplication;
        if (e->type() == QEvent::MouseMove && o->isWidgetType()) ++moves[o];
        if (e->type() == QEvent::Enter && o->isWidgetType()) ++enters[o];
        if (e->type() == QEvent::Leave && o->isWidgetType()) ++leaves[o];
        return false;
    }
};

// A move goes on to the widgets only where one uses it: the labels without a tip get
// neither the move nor enter and leave, a label with a tip still shows it, a held button
// still drags, and the application's own filters (the hover pass's news) see every move.
TEST_F(MainWindowTest, MovesReachOnlyTheWidgetsThatUseThem) {
    app::qt::MotionGate gate(*window);
    gate.watch();
    MotionLog motion;
    qApp->installEventFilter(&motion);
    ASSERT_NE(window->windowHandle(), nullptr);
    int moved = 0;
    auto move = [&](QPoint p, Qt::MouseButtons held = Qt::NoButton) {
        ++moved;
        send(p, held, Qt::NoButton, QEvent::MouseMove);
    };
    QWidget* plain = window->widgetFor(labelControl(5));
    QWidget* other = window->widgetFor(labelControl(6));
    QWidget* tipped = window->widgetFor(labelControl(1));

    move(centre(labelControl(5)));
    move(centre(labelControl(5)) + QPoint(3, 0));
    move(centre(labelControl(6)));
    EXPECT_EQ(motion.moves[plain] + motion.moves[other], 0) << "a plain label was sent the move";
    EXPECT_EQ(motion.enters[other], 0) << "a plain label was told the pointer entered";

    move(centre(labelControl(1)));
    EXPECT_EQ(motion.enters[tipped], 1);
    for (int i = 0; i < 20 && !QToolTip::isVisible(); ++i) {
        QThread::msleep(100);
        settle();
    }
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Ch.1");
    // Leaving a label with a tip is news to it: its tip goes.
    move(centre(labelControl(5)));
    EXPECT_EQ(motion.leaves[tipped], 1);

    // With a button held, the move goes on to the widgets (a drag).
    const auto widgetMoves = [&motion] {
        int n = 0;
        for (const auto& [widget, count] : motion.moves) n += count;
        return n;
    };
    send(centre(labelControl(5)), Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    const int before = widgetMoves();
    move(centre(labelControl(6)), Qt::LeftButton);
    EXPECT_GT(widgetMoves(), before) << "a move with a button held was stopped";
    send(centre(labelControl(6)), Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);

    EXPECT_EQ(motion.seenByApplication, moved) << "the application missed a move";
    qApp->removeEventFilter(&motion);
}

// The gate knows where moves are wanted from the widgets as they are now: a label that
// gains a tip, loses it or is moved is met as it is after the change.
TEST_F(MainWindowTest, MovesFollowTheWidgetsAsTheyChange) {
    app::qt::MotionGate gate(*window);
    gate.watch();
    MotionLog motion;
    qApp->installEventFilter(&motion);
    ASSERT_NE(window->windowHandle(), nullptr);
    auto move = [&](QPoint p) { send(p, Qt::NoButton, Qt::NoButton, QEvent::MouseMove); };
    QWidget* plain = window->widgetFor(labelControl(5));
    QWidget* tipped = window->widgetFor(labelControl(1));
    const QPoint overPlain = centre(labelControl(5));

    move(overPlain);
    move(overPlain + QPoint(2, 0));
    ASSERT_EQ(motion.moves[plain], 0);

    plain->setToolTip("five");
    move(overPlain + QPoint(4, 0));
    EXPECT_EQ(motion.enters[plain], 1) << "a label given a tip was not told the pointer came";
    EXPECT_GT(motion.moves[plain], 0);

    plain->setToolTip(QString());
    move(overPlain + QPoint(6, 0));  // the last move that label is told of
    const int movesBefore = motion.moves[plain];
    move(overPlain + QPoint(8, 0));
    move(overPlain + QPoint(10, 0));
    EXPECT_EQ(motion.moves[plain], movesBefore) << "a label whose tip went still got moves";

    // The tipped label moved, on top of the others, to where the pointer goes next.
    const QPoint elsewhere = centre(labelControl(30));
    tipped->move(elsewhere - QPoint(tipped->width() / 2, tipped->height() / 2));
    tipped->raise();
    move(elsewhere);
    EXPECT_EQ(motion.enters[tipped], 1) << "a moved label with a tip was not met at its place";
    qApp->removeEventFilter(&motion);
}

}  // namespace
