#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <cstdlib>
#include <memory>

#include "app/qt/browser_views.h"
#include "fakes/fakes.h"
#include "fakes/qt_environment.h"

namespace {

using app::Ctl;
using Names = std::vector<std::string>;

void press(QWidget* w, Qt::Key key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &up);
}

class BrowserViewsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* n : {"1.mpg", "10.mpg", "2.mpg", "z\xff.mp3", "sub/in.mp3"})
            t.dir.write(n, "");
        ASSERT_TRUE(t.start());
        form.resize(app::kForm1Width, app::kForm1Height);
        views = std::make_unique<browser::qt::BrowserViews>(&form, t.app, [this] {
            ++events;
            views->sync();
        });
        views->sync();
        form.show();
    }
    QListWidget* list(Ctl c) const { return qobject_cast<QListWidget*>(views->widget(c)); }

    fakes::TestApp t;
    QWidget form;
    std::unique_ptr<browser::qt::BrowserViews> views;
    int events = 0;
};

TEST_F(BrowserViewsTest, TheFolderFilesShowInTheMediaList) {
    QListWidget* files = list(Ctl::File2);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->geometry(), QRect(24, 352, 137, 186));
    ASSERT_EQ(files->count(), 4);
    EXPECT_EQ(files->item(0)->text(), "1.mpg");
    EXPECT_EQ(files->item(1)->text(), "2.mpg");
    EXPECT_EQ(files->item(2)->text(), "10.mpg");
    EXPECT_EQ(files->item(3)->text(), QFile::decodeName("z\xff.mp3"));
    EXPECT_EQ(files->currentRow(), -1);
    EXPECT_NE(qobject_cast<QComboBox*>(views->widget(Ctl::Drive1)), nullptr);
    EXPECT_EQ(views->widget(Ctl::Label1), nullptr);

    t.app.form1.setVisible(Ctl::File2, false);
    views->sync();
    EXPECT_TRUE(files->isHidden());
    EXPECT_TRUE(t.player.calls.empty());  // showing the model raises no click
}

TEST_F(BrowserViewsTest, AKeyboardSelectionPlaysTheFileByItsFullPath) {
    QListWidget* files = list(Ctl::File2);
    t.app.File2.setSelectionIndex(0);
    views->sync();
    ASSERT_EQ(files->currentRow(), 0);
    EXPECT_TRUE(t.player.calls.empty());

    press(files, Qt::Key_Down);
    const std::string folder = t.dir.path().string();
    EXPECT_EQ(t.app.File2.selectionIndex(), 1);
    EXPECT_EQ(t.player.assigned(), Names{folder + "/2.mpg"});
    EXPECT_EQ(t.app.mode(), app::Mode::FileList);
    EXPECT_EQ(events, 1);

    // The path comes from the model's bytes, not from the text shown.
    press(files, Qt::Key_End);
    EXPECT_EQ(t.player.assigned().back(), folder + "/z\xff.mp3");
}

TEST_F(BrowserViewsTest, OpeningAFolderShowsItsFiles) {
    QListWidget* dirs = list(Ctl::Dir1);
    const auto& items = t.app.Dir1.items();
    int sub = -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].name == "sub") sub = static_cast<int>(i);
    ASSERT_GE(sub, 0);
    ASSERT_EQ(dirs->count(), static_cast<int>(items.size()));
    dirs->setCurrentRow(sub);
    press(dirs, Qt::Key_Return);
    EXPECT_EQ(t.app.Dir1.folder(), (t.dir.path() / "sub").string());
    QListWidget* files = list(Ctl::File2);
    ASSERT_EQ(files->count(), 1);
    EXPECT_EQ(files->item(0)->text(), "in.mp3");
    EXPECT_TRUE(t.player.calls.empty());
}

}  // namespace
