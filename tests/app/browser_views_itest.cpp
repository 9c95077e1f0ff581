#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <cstdlib>
#include <memory>

#include "app/events.h"
#include "app/qt/browser_views.h"
#include "channels/channel_board.h"
#include "fakes/fakes.h"
#include "fakes/qt_environment.h"

namespace {

using model::Control;
using Names = std::vector<std::string>;

// Sends both halves of a keystroke straight to the widget, so the widget need not hold the
// keyboard focus. sendEvent returns after the handlers have run, so results can be checked on the
// next line.
void press(QWidget* w, Qt::Key key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &up);
}

// A pointer press and release on a row, as the windowing system delivers them.
void clickRow(QListWidget* w, int row, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers keys = Qt::NoModifier) {
    // An item view takes its mouse events on the viewport, and visualItemRect answers in viewport
    // coordinates, so position and target must both belong to the viewport.
    const QPoint at = w->visualItemRect(w->item(row)).center();
    QWidget* target = w->viewport();
    const QPointF global = target->mapToGlobal(QPointF(at));
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(at), global, button, button, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    // By the release the button is no longer held, so the held set is NoButton. `keys` goes on the
    // release alone; the press carries no modifiers.
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), global, button, Qt::NoButton, keys);
    QApplication::sendEvent(target, &up);
}

// Delivers the event without moving the application's focus, so a test can choose the reason
// freely.
void focusIn(QWidget* w, Qt::FocusReason reason) {
    QFocusEvent in(QEvent::FocusIn, reason);
    QApplication::sendEvent(w, &in);
}

std::string playlist(const std::string& first) {
    std::string text = first + "\r\n";
    for (int n = 2; n <= 20; ++n) text += "ch." + std::to_string(n) + "\r\n";
    return text;
}

class BrowserViewsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Written before the program starts, so that it finds them. The \xff byte is not valid
        // UTF-8, which puts that name at risk if it is ever rebuilt from display text.
        for (const char* n : {"1.mpg", "10.mpg", "2.mpg", "z\xff.mp3", "sub/in.mp3"})
            t.dir.write(n, "");
        t.dir.write("mpdata/x.mlt", playlist("/m/x.mpg"));
        t.dir.write("mpdata/y.mlt", playlist("/m/y.mpg"));
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs on a
        // program that did not start.
        ASSERT_TRUE(t.start());
        form.resize(model::kForm1Width, model::kForm1Height);
        // `views` is still null while the constructor runs, so the callback relies on not being
        // called until construction is over.
        views = std::make_unique<app::qt::BrowserViews>(&form, t.app, t.playback, [this] {
            ++events;
            views->sync();
        });
        views->sync();
        form.show();
    }
    // Null for a control whose widget is not a list, such as the drive box.
    QListWidget* list(Control c) const { return qobject_cast<QListWidget*>(views->widget(c)); }

    // Members are destroyed in reverse order: the views go first, then the form and the program
    // they were given.
    fakes::TestApp t;
    QWidget form;
    std::unique_ptr<app::qt::BrowserViews> views;
    int events = 0;
};

TEST_F(BrowserViewsTest, TheFolderFilesShowInTheMediaList) {
    QListWidget* files = list(Control::File2);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->geometry(), QRect(24, 352, 137, 186));
    // Four files lie at the top of the folder; sub/in.mp3 and the playlists in mpdata are not
    // among them.
    ASSERT_EQ(files->count(), 4);
    EXPECT_EQ(files->item(0)->text(), "1.mpg");
    // Numbers in names sort by value. Plain text order would put 10.mpg before 2.mpg.
    EXPECT_EQ(files->item(1)->text(), "2.mpg");
    EXPECT_EQ(files->item(2)->text(), "10.mpg");
    EXPECT_EQ(files->item(3)->text(), QFile::decodeName("z\xff.mp3"));
    EXPECT_EQ(files->currentRow(), -1);
    EXPECT_NE(qobject_cast<QComboBox*>(views->widget(Control::Drive1)), nullptr);
    EXPECT_EQ(views->widget(Control::Label1), nullptr);

    t.app.form1.setVisible(Control::File2, false);
    views->sync();
    EXPECT_TRUE(files->isHidden());
    EXPECT_TRUE(t.player.calls.empty());  // showing the model raises no click
}

TEST_F(BrowserViewsTest, AKeyboardSelectionPlaysTheFileByItsFullPath) {
    QListWidget* files = list(Control::File2);
    // A known start for the keys: from row 0, Down lands on row 1, which is 2.mpg.
    t.app.File2.setSelectionIndex(0);
    views->sync();
    ASSERT_EQ(files->currentRow(), 0);
    EXPECT_TRUE(t.player.calls.empty());

    press(files, Qt::Key_Down);
    const std::string folder = t.dir.path().string();
    EXPECT_EQ(t.app.File2.selectionIndex(), 1);
    EXPECT_EQ(t.player.assigned(), Names{folder + "/2.mpg"});
    EXPECT_EQ(t.app.mode(), model::Mode::FileList);
    // One keystroke, one event: the sync() inside the callback must not report a click of its own.
    EXPECT_EQ(events, 1);

    // The path comes from the model's bytes, not from the text shown.
    press(files, Qt::Key_End);
    EXPECT_EQ(t.player.assigned().back(), folder + "/z\xff.mp3");
}

TEST_F(BrowserViewsTest, APointerClickOnTheCurrentFilePlaysItAgain) {
    QListWidget* files = list(Control::File2);
    const std::string one = t.dir.path().string() + "/1.mpg";
    clickRow(files, 0);
    EXPECT_EQ(t.player.assigned(), Names{one});
    app::onClick(t.app, t.playback, model::labelControl(35));  // Stop
    // The row is already current, so no selection change occurs and the click itself has to start
    // the play. "Stop" sits between the two plays because stopping assigns that text as a file
    // name.
    clickRow(files, 0);
    EXPECT_EQ(t.player.assigned(), (Names{one, "Stop", one}));
    EXPECT_EQ(t.app.mode(), model::Mode::FileList);
    EXPECT_EQ(t.app.File2.selectionIndex(), 0);
    EXPECT_EQ(events, 2);

    // Only the left button picks a file.
    clickRow(files, 2, Qt::RightButton);
    EXPECT_EQ(files->currentRow(), 0);
    // Two plays and the Stop between them; the right click on row 2 added nothing.
    EXPECT_EQ(t.player.assigned().size(), 3u);

    // Qt would take a Ctrl+click on the selected row for a deselection; it is a click.
    clickRow(files, 0, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(t.player.assigned().size(), 4u);
    EXPECT_TRUE(files->item(0)->isSelected());
}

TEST_F(BrowserViewsTest, APointerClickOnTheCurrentPlayListLoadsItAgain) {
    QListWidget* lists = list(Control::File1);
    // Row 0 is x.mlt and row 1 is y.mlt.
    ASSERT_EQ(lists->count(), 2);
    clickRow(lists, 0);
    EXPECT_EQ(t.app.form1.caption(model::labelControl(1)), "/m/x.mpg");
    // A double click arrives as a click first, so both handlers run in that order. Channel 1 then
    // reads ch.1, which proves that the next click really loads the list again.
    app::onClick(t.app, t.playback, model::labelControl(44));
    app::onDblClick(t.app, t.playback, model::labelControl(44));  // Reset
    ASSERT_EQ(t.app.form1.caption(model::labelControl(1)), "ch.1");
    clickRow(lists, 0);
    EXPECT_EQ(t.app.form1.caption(model::labelControl(1)), "/m/x.mpg");
    press(lists, Qt::Key_Down);
    EXPECT_EQ(t.app.form1.caption(model::labelControl(1)), "/m/y.mpg");
    // Three list loads took place, yet the player was given no media file, only the text "Stop".
    EXPECT_TRUE(t.player.assigned() == Names{"Stop"});
}

TEST_F(BrowserViewsTest, EveryArrowKeyMoveIsAClickAndNoMoveIsNone) {
    QListWidget* files = list(Control::File2);
    const std::string folder = t.dir.path().string();
    press(files, Qt::Key_Down);  // from no selection to the first file
    press(files, Qt::Key_Down);
    press(files, Qt::Key_Up);
    press(files, Qt::Key_Up);  // already at the top: no move
    // The row goes from -1 to 0, 1, 0 and then stays at 0, so four presses give three plays and
    // three events.
    EXPECT_EQ(t.player.assigned(),
              (Names{folder + "/1.mpg", folder + "/2.mpg", folder + "/1.mpg"}));
    EXPECT_EQ(events, 3);
}

// Focus alone is no click: Tab, the window coming back after a message box or after the
// enlarged window closed, whatever the list's selection.
TEST_F(BrowserViewsTest, FocusAloneNeitherPlaysNorLoads) {
    // Marker text: loading either playlist would put ch.4 in this channel, so the caption exposes
    // an unwanted load.
    channels::setChannelText(t.app, 4, "/m/unsaved.mpg");
    for (const Qt::FocusReason reason : {Qt::TabFocusReason, Qt::BacktabFocusReason,
                                         Qt::ActiveWindowFocusReason, Qt::OtherFocusReason}) {
        for (const Control c : {Control::File2, Control::File1}) {
            SCOPED_TRACE(static_cast<int>(reason));
            focusIn(list(c), reason);
            // A Qt item view without a current item can make one current on gaining focus, so the
            // row is checked as well as the player.
            EXPECT_EQ(list(c)->currentRow(), -1);
        }
    }
    EXPECT_TRUE(t.player.calls.empty());
    EXPECT_EQ(t.app.form1.caption(model::labelControl(4)), "/m/unsaved.mpg");
    EXPECT_EQ(t.app.File1.selectionIndex(), -1);
    EXPECT_EQ(events, 0);

    // Del leaves File1 with nothing selected; coming back to the window loads nothing.
    QListWidget* lists = list(Control::File1);
    clickRow(lists, 1);
    // The click above loaded y.mlt and overwrote channel 4, so the marker has to be set again.
    channels::setChannelText(t.app, 4, "/m/unsaved.mpg");
    app::onClick(t.app, t.playback, model::labelControl(33));  // Del
    views->sync();
    // One entry must remain, or the focus check below would pass merely because there was nothing
    // to load.
    ASSERT_EQ(lists->count(), 1);
    focusIn(lists, Qt::ActiveWindowFocusReason);
    EXPECT_EQ(t.app.form1.caption(model::labelControl(4)), "/m/unsaved.mpg");
    EXPECT_EQ(t.app.File1.selectionIndex(), -1);
}

TEST_F(BrowserViewsTest, TabIntoEachListNeitherPlaysNorLoads) {
    form.activateWindow();
    // Tab moves the real keyboard focus, so it must start at a known place: from Dir1, the next
    // two stops are File2 and File1.
    list(Control::Dir1)->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    for (const Control c : {Control::File2, Control::File1}) {
        press(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), list(c));
        EXPECT_EQ(list(c)->currentRow(), -1);
    }
    EXPECT_TRUE(t.player.calls.empty());
    EXPECT_EQ(t.app.form1.caption(model::labelControl(1)), "ch.1");
    EXPECT_EQ(events, 0);

    // Down from there is the user's own move: the first entry.
    press(list(Control::File1), Qt::Key_Down);
    EXPECT_EQ(t.app.form1.caption(model::labelControl(1)), "/m/x.mpg");
}

// The same through the window system: the window loses the focus to a message box or to
// the enlarged window and gets it back, with a list holding the keyboard focus.
TEST_F(BrowserViewsTest, TheWindowComingBackLoadsNothing) {
    channels::setChannelText(t.app, 4, "/m/unsaved.mpg");
    // Counts focus arrivals without disturbing them: returning false from the filter lets the list
    // handle each event as usual.
    struct FocusIns : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::FocusIn) ++count;
            return false;
        }
    } seen;
    for (const Control c : {Control::File1, Control::File2}) {
        SCOPED_TRACE(static_cast<int>(c));
        form.activateWindow();
        list(c)->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), list(c));
        list(c)->installEventFilter(&seen);
        // The counter is shared by both lists, so each one is measured from its own start, after
        // its first focus.
        const int before = seen.count;
        // Round 0 takes the focus away with a modal box, round 1 with a non-modal one.
        for (int round = 0; round < 2; ++round) {
            QMessageBox other(QMessageBox::Information, "", "message");
            other.setModal(round == 0);
            other.show();
            other.activateWindow();
            QApplication::processEvents();
            other.close();
            form.activateWindow();
            QApplication::processEvents();
        }
        list(c)->removeEventFilter(&seen);
        // One return per round makes two. Without this check the test could pass with the focus
        // never having moved.
        EXPECT_GE(seen.count, before + 2);  // the list really got the focus back
        EXPECT_EQ(list(c)->currentRow(), -1);
    }
    EXPECT_TRUE(t.player.calls.empty());
    EXPECT_EQ(t.app.form1.caption(model::labelControl(4)), "/m/unsaved.mpg");
    EXPECT_EQ(events, 0);
}

// Program-made selection changes are not clicks either.
TEST_F(BrowserViewsTest, SelectionsMadeByTheProgramAreNoClicks) {
    t.app.File2.setSelectionIndex(2);
    // Index 1 is y.mlt; had it been loaded, channel 1 would read /m/y.mpg below and not ch.1.
    t.app.File1.setSelectionIndex(1);
    views->sync();
    t.app.File2.setSelectionIndex(-1);
    t.app.File2.refresh();
    views->sync();
    EXPECT_TRUE(t.player.calls.empty());
    EXPECT_EQ(t.app.form1.caption(model::labelControl(1)), "ch.1");
    EXPECT_EQ(events, 0);
}

TEST_F(BrowserViewsTest, TheDriveListGoesBackToWhereEachDriveWasLeft) {
    auto* drives = qobject_cast<QComboBox*>(views->widget(Control::Drive1));
    // The drives depend on the machine. The test needs a second one to move to and the first one
    // current; otherwise it is skipped, not failed.
    if (t.app.Drive1.drives().size() < 2 || t.app.Drive1.current() != 0)
        GTEST_SKIP() << "needs a home drive apart from the working folder's";
    const std::string wf = t.dir.path().string();
    const std::string sub = wf + "/sub";
    // Moves the first drive away from its starting folder, so that coming back to sub, and not to
    // wf, shows the place was remembered.
    app::onDirOpen(t.app, sub);
    views->sync();
    ASSERT_EQ(drives->currentIndex(), 0);

    press(drives, Qt::Key_Down);  // the next drive, as the user picks it
    // A drive not visited before opens at its own path from drives().
    EXPECT_EQ(t.app.Dir1.folder(), t.app.Drive1.drives()[1]);
    EXPECT_EQ(drives->currentIndex(), 1);
    press(drives, Qt::Key_Up);
    EXPECT_EQ(t.app.Dir1.folder(), sub);
    EXPECT_EQ(t.app.File2.folder(), sub);
    EXPECT_EQ(drives->currentIndex(), 0);

    // Picking the drive already shown (the toolkit reports that too) keeps the folder.
    const int before = events;
    emit drives->activated(0);
    EXPECT_EQ(t.app.Dir1.folder(), sub);
    // The pick still counts as an event, though folder and player stay as they were.
    EXPECT_EQ(events, before + 1);
    EXPECT_TRUE(t.player.calls.empty());
}

TEST_F(BrowserViewsTest, OpeningAFolderShowsItsFiles) {
    QListWidget* dirs = list(Control::Dir1);
    // A reference into the model, so it is read before Return opens the folder and changes what
    // Dir1 holds.
    const auto& items = t.app.Dir1.items();
    // Found by name, so the test does not depend on where Dir1 places it; -1 left over means it is
    // not listed.
    int sub = -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].name == "sub") sub = static_cast<int>(i);
    ASSERT_GE(sub, 0);
    // The model index is used as a widget row below, which needs one row for each item.
    ASSERT_EQ(dirs->count(), static_cast<int>(items.size()));
    dirs->setCurrentRow(sub);
    press(dirs, Qt::Key_Return);
    EXPECT_EQ(t.app.Dir1.folder(), (t.dir.path() / "sub").string());
    QListWidget* files = list(Control::File2);
    ASSERT_EQ(files->count(), 1);
    EXPECT_EQ(files->item(0)->text(), "in.mp3");
    EXPECT_TRUE(t.player.calls.empty());
}

TEST_F(BrowserViewsTest, AFolderThatDoesNotAnswerSaysSoInTheMediaListAndOffersNothingToPlay) {
    QListWidget* dirs = list(Control::Dir1);
    QListWidget* files = list(Control::File2);
    const auto& items = t.app.Dir1.items();
    int sub = -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].name == "sub") sub = static_cast<int>(i);
    ASSERT_GE(sub, 0);
    const std::string folder = (t.dir.path() / "sub").string();
    t.folders.hold = true;
    dirs->setCurrentRow(sub);
    press(dirs, Qt::Key_Return);
    ASSERT_TRUE(t.folders.finish(folder));  // the folder list's read
    views->sync();
    const QImage empty = files->grab().toImage();

    platform::Listing refused;
    refused.problem = folder + " is not answering.";
    ASSERT_TRUE(t.folders.finish(folder, refused));  // the media list's read
    views->sync();
    ASSERT_EQ(files->count(), 1);
    EXPECT_EQ(files->item(0)->text().toStdString(), refused.problem);
    EXPECT_NE(files->grab().toImage(), empty) << "the note is not drawn";

    clickRow(files, 0);
    press(files, Qt::Key_Down);
    EXPECT_TRUE(t.player.calls.empty());
    EXPECT_EQ(t.app.File2.selectionIndex(), -1);
}

}  // namespace
