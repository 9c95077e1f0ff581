// The label board in the real window: where the pointer's moves, clicks and tips land, and
// what an assistive tool meets.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QThread>
#include <QToolTip>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/events.h"
#include "main_window_fixture.h"

namespace {

using model::Control;
using model::labelControl;
using window_tests::boardOf;

class LabelBoardTest : public window_tests::MainWindowTest {};

// Which events of pointer motion reach each widget, and how many moves the application saw.
class MotionLog : public QObject {
  public:
    std::map<const QObject*, int> crossings;  // enters and leaves
    int seenByApplication = 0;

    int allCrossings() const {
        int n = 0;
        for (const auto& [widget, count] : crossings) n += count;
        return n;
    }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseMove && o->isWindowType()) ++seenByApplication;
        if ((e->type() == QEvent::Enter || e->type() == QEvent::Leave) && o->isWidgetType())
            ++crossings[o];
        return false;
    }
};

bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 30 && !done(); ++i) {
        QThread::msleep(100);
        QApplication::processEvents();
    }
    return done();
}

// A move from label to label stays on the board: no widget is told the pointer entered or
// left, yet the application's filters (the hover pass's news) see every move. A label with
// a tip shows it, and it goes when the pointer moves on to a label without one.
TEST_F(LabelBoardTest, MovesBetweenLabelsStayOnTheBoardAndTipsFollowThem) {
    MotionLog motion;
    qApp->installEventFilter(&motion);
    int moved = 0;
    auto move = [&](QPoint p) {
        ++moved;
        send(p, Qt::NoButton, Qt::NoButton, QEvent::MouseMove);
    };
    move(centre(labelControl(5)));
    const int onTheBoard = motion.allCrossings();
    move(centre(labelControl(5)) + QPoint(3, 0));
    move(centre(labelControl(6)));
    move(centre(labelControl(1)));
    EXPECT_EQ(motion.allCrossings(), onTheBoard)
        << "a move between labels entered or left a widget";

    EXPECT_TRUE(waitFor([] { return QToolTip::isVisible(); })) << "Ch.1's tip did not show";
    EXPECT_EQ(QToolTip::text(), "Ch.1");
    move(centre(labelControl(5)));
    EXPECT_TRUE(waitFor([] { return !QToolTip::isVisible(); })) << "Ch.1's tip stayed";

    EXPECT_EQ(motion.seenByApplication, moved) << "the application missed a move";
    qApp->removeEventFilter(&motion);
}

// Where a press lands and what it raises: a click on a label is its Click, a double-click
// its Click then its DblClick; a press released off the label, or another button, raises
// nothing; where labels overlap the later one takes it; on the ground between labels, and
// on a hidden label, the click is the window's (which hides the panel).
TEST_F(LabelBoardTest, ClicksReachTheLabelUnderThePointer) {
    using Raised = std::vector<std::pair<std::string, Control>>;
    app::qt::LabelBoard& board = boardOf(*window);
    Raised raised;
    board.onClick = [&raised](Control c) { raised.emplace_back("Click", c); };
    board.onDblClick = [&raised](Control c) { raised.emplace_back("DblClick", c); };
    const Control reset = labelControl(44), pause = labelControl(45);
    const auto press = [&](QPoint p, Qt::MouseButton b) {
        send(p, b, b, QEvent::MouseButtonPress);
    };
    const auto release = [&](QPoint p, Qt::MouseButton b) {
        send(p, Qt::NoButton, b, QEvent::MouseButtonRelease);
    };
    const auto click = [&](QPoint p, Qt::MouseButton b = Qt::LeftButton) {
        press(p, b);
        release(p, b);
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        Raised raised;
        bool panelHidden;
    };
    const Case cases[] = {
        {"a click on a label", [&] { click(centre(reset)); }, {{"Click", reset}}, false},
        {"a double-click on it",
         [&] {
             click(centre(reset));
             click(centre(reset));
         },
         {{"Click", reset}, {"DblClick", reset}},
         false},
        {"released over another label",
         [&] {
             press(centre(reset), Qt::LeftButton);
             release(centre(pause), Qt::LeftButton);
         },
         {},
         false},
        {"the right button", [&] { click(centre(reset), Qt::RightButton); }, {}, false},
        {"where the now-playing line lies over channel 1",
         [&] {
             click({300, 32});
         },
         {{"Click", labelControl(26)}},
         false},
        {"on the ground",
         [&] {
             click({790, 160});
         },
         {},
         true},
        {"on a hidden label",
         [&] {
             t.app.form1.setVisible(reset, false);
             window->sync();
             click(centre(reset));
         },
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window->dispatch(app::onFormDblClick);
        waitForDoubleClickToLapse();
        raised.clear();
        c.act();
        EXPECT_EQ(raised, c.raised);
        EXPECT_EQ(!t.app.form1.visible(labelControl(21)), c.panelHidden);
    }
}

// An assistive tool meets the 41 button labels as push buttons named by their captions,
// each with a press that clicks it once the tool's own call is done, and the other labels
// as static texts; a renamed or hidden label reads as it is now.
TEST_F(LabelBoardTest, AssistiveToolsMeetTheButtonLabelsAsButtons) {
    app::qt::LabelBoard& board = boardOf(*window);
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&board);
    ASSERT_NE(access, nullptr);
    ASSERT_EQ(access->childCount(), app::qt::kLabelCount);
    std::map<QString, QAccessibleInterface*> buttons;
    int texts = 0;
    for (int i = 0; i < access->childCount(); ++i) {
        QAccessibleInterface* label = access->child(i);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(access->indexOfChild(label), i);
        EXPECT_EQ(label->parent(), access);
        if (label->role() == QAccessible::PushButton) {
            buttons[label->text(QAccessible::Name)] = label;
        } else {
            EXPECT_EQ(label->role(), QAccessible::StaticText);
            EXPECT_EQ(label->actionInterface(), nullptr);
            ++texts;
        }
    }
    EXPECT_EQ(buttons.size(), 41u) << "the buttons are not told apart by name";
    EXPECT_EQ(texts, app::qt::kLabelCount - 41);
    for (Control c : model::buttonLabels())
        EXPECT_EQ(buttons.count(QString::fromStdString(t.app.form1.caption(c))), 1u)
            << model::controlName(c);

    const Control stopLabel = labelControl(35);
    QAccessibleInterface* stop = buttons.at("Stop");
    ASSERT_NE(stop->actionInterface(), nullptr);
    EXPECT_EQ(stop->actionInterface()->actionNames(),
              QStringList{QAccessibleActionInterface::pressAction()});
    EXPECT_EQ(stop->rect(),
              QRect(board.mapToGlobal(rectOf(stopLabel).topLeft()), rectOf(stopLabel).size()));
    const QPoint over = board.mapToGlobal(centre(stopLabel));
    EXPECT_EQ(access->childAt(over.x(), over.y()), stop);

    QAccessibleInterface* reset = buttons.at("Reset");
    reset->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(t.app.form1.caption(labelControl(44)), "Reset") << "clicked inside the tool's call";
    settle();
    EXPECT_EQ(t.app.form1.caption(labelControl(44)), "Reset >Double Click!");
    EXPECT_EQ(reset->text(QAccessible::Name), "Reset >Double Click!");

    QAccessibleInterface* half = buttons.at("Half Size Display");
    EXPECT_FALSE(half->state().invisible);
    window->dispatch(app::onFormClick);
    EXPECT_TRUE(half->state().invisible) << "a hidden label reads as shown";
}

}  // namespace
