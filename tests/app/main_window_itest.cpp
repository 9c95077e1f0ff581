#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <set>
#include <string>

#include "app/qt/fonts_and_styles.h"
#include "main_window_fixture.h"

namespace {

using model::Control;
using model::labelControl;
using window_tests::boardOf;
using window_tests::MainWindowTest;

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
        log->clear();
        moveTo(c.to);
        QRegion allowed;
        for (Control r : c.repainted) allowed += rectOf(r);
        for (Control r : c.repainted)
            EXPECT_TRUE(log->boardRegion.intersects(rectOf(r))) << model::controlName(r);
        // A widget overlapping a changed label repaints with it.
        for (Control p : log->painted)
            EXPECT_TRUE(allowed.intersects(window->widgetFor(p)->geometry()))
                << model::controlName(p) << " repainted";
        EXPECT_TRUE(log->boardRegion.subtracted(allowed).isEmpty())
            << "the labels painted outside the changed ones";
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
    log->clear();
    moveTo(centre(a));
    const QRegion region = log->windowRegion + log->boardRegion;
    const QRect painted = region.boundingRect();
    ASSERT_FALSE(painted.isEmpty()) << "nothing repainted";
    EXPECT_TRUE(rectOf(a).contains(painted));
    EXPECT_LT(painted.width(), 100) << "the window repainted " << painted.width() << " pixels wide";
    EXPECT_FALSE(region.intersects(rectOf(b))) << "the neighbour repainted";
    EXPECT_TRUE(screenIsWhole()) << "lit: the screen differs from a whole repaint";
    moveTo({500, 400});
    EXPECT_TRUE(screenIsWhole()) << "unlit: the screen differs from a whole repaint";
}

// A label recoloured by the pass, then renamed, shows the new name; a channel name too long
// for its label is cut in the middle and whole in the tip.
TEST_F(MainWindowTest, ARecolouredLabelStillTakesANewName) {
    const Control channel = labelControl(1);
    const app::qt::LabelBoard& board = boardOf(*window);
    moveTo(centre(channel));
    moveTo({500, 400});
    const std::string names[] = {"short", std::string(300, 'x') + "end"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        t.app.form1.setCaption(channel, name);
        window->sync();
        const QString full = QString::fromStdString(name);
        EXPECT_EQ(board.name(channel), full);
        if (name.size() < 10) {
            EXPECT_EQ(board.shownText(channel), full);
        } else {
            EXPECT_NE(board.shownText(channel), full);
            EXPECT_TRUE(board.shownText(channel).endsWith("end"));
            EXPECT_EQ(board.tip(channel), full);
        }
    }
}

// Where the text in `r` of the board starts: the first lit row and column of it drawn on
// black, from the rectangle's corner.
QPoint inkCorner(QWidget* board, const QRect& r) {
    QImage image(r.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    board->render(&image, QPoint(), QRegion(r), QWidget::DrawChildren);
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
    app::qt::LabelBoard& board = boardOf(*window);
    for (Control c : {labelControl(1), labelControl(28), labelControl(36)}) {
        SCOPED_TRACE(std::string(model::controlName(c)));
        const QFont font = app::qt::controlFont(model::layoutOf(c).font);
        // The label alone: the larger rectangle would reach its neighbours' texts.
        for (int n = 1; n <= app::qt::kLabelCount; ++n)
            board.setLabelVisible(labelControl(n), labelControl(n) == c);
        board.place(c, rectOf(c), font);
        const QPoint corner = inkCorner(&board, rectOf(c));
        ASSERT_GE(corner.y(), 0) << "no text drawn";
        const QRect larger = rectOf(c).adjusted(0, 0, 40, rectOf(c).height() * 2);
        board.place(c, larger, font);
        EXPECT_EQ(inkCorner(&board, larger), corner);
        board.place(c, rectOf(c), font);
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

}  // namespace
