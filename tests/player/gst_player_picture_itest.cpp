// The real player over GStreamer: pictures on the widget at each size, clicks, mute, tags
// and the default sound output.
#include "player/gst_player_fixture.h"

namespace {

using namespace gst_player_tests;

int nonBlackPixels(const QImage& image, const QRect& within) {
    int count = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != 0) ++count;
    return count;
}

TEST_F(GstPlayerTest, VideoFramesReachTheWidgetAtEachDisplaySize) {
    player->setFileName(fixture("tone.mpg"));
    ASSERT_TRUE(pumpUntil([this] { return !widget->frame().isNull(); }, 3000));
    player->pause();
    ASSERT_TRUE(pumpUntil(positionStands(*player), 1000));
    EXPECT_EQ(widget->frame().size(), QSize(64, 48));

    struct Case {
        DisplaySize size;
        QSize shown;
    } cases[] = {{DisplaySize::Default, {64, 48}},
                 {DisplaySize::Half, {32, 24}},
                 {DisplaySize::Double, {128, 96}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.size));
        player->setDisplaySize(c.size);
        const QRect r = widget->videoRect();
        EXPECT_EQ(
            r, QRect(QPoint((513 - c.shown.width()) / 2, (395 - c.shown.height()) / 2), c.shown));
        const QImage shot = widget->grab().toImage();
        EXPECT_GT(nonBlackPixels(shot, r), r.width() * r.height() / 2);
        // Black all round the picture.
        QImage outside = shot.copy();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) outside.setPixel(x, y, 0xff000000u);
        EXPECT_EQ(nonBlackPixels(outside, outside.rect()), 0);
    }
}

TEST_F(GstPlayerTest, AudioOnlyFilesShowBlack) {
    player->setFileName(fixture("tone.mpg"));
    ASSERT_TRUE(pumpUntil([this] { return !widget->frame().isNull(); }, 3000));
    player->setFileName(fixture("tone.mp3"));
    ASSERT_TRUE(pumpUntil([this] { return widget->frame().isNull(); }, 3000));
    const QImage shot = widget->grab().toImage();
    EXPECT_EQ(nonBlackPixels(shot, shot.rect()), 0);
}

// A picture larger than the area is scaled down into it, keeping its shape, and the
// engine itself then sends it at that size; Double is twice that, centred and cut by the
// area, so it fills the area with the picture's middle.
TEST_F(GstPlayerTest, ABigPictureIsFittedIntoTheWidgetAndDoubleZoomsIntoItsMiddle) {
    widget->resize(50, 60);
    player->setFileName(fixture("tone.mpg"));
    ASSERT_TRUE(pumpUntil([this] { return !widget->frame().isNull(); }, 3000));
    struct Case {
        DisplaySize size;
        QRect shown;
    } cases[] = {{DisplaySize::Default, QRect(0, 11, 50, 38)},
                 {DisplaySize::Double, QRect(-25, -8, 100, 76)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.size));
        player->setDisplaySize(c.size);
        const QRect r = widget->videoRect();
        EXPECT_EQ(r, c.shown);
        EXPECT_TRUE(pumpUntil([&] { return widget->frame().size() == c.shown.size(); }, 3000))
            << "the engine sends " << widget->frame().width() << "x" << widget->frame().height();
        const QRect seen = r & widget->rect();
        const QImage shot = widget->grab().toImage();
        EXPECT_GT(nonBlackPixels(shot, seen), seen.width() * seen.height() / 2);
        QImage outside = shot.copy();
        for (int y = seen.top(); y <= seen.bottom(); ++y)
            for (int x = seen.left(); x <= seen.right(); ++x) outside.setPixel(x, y, 0xff000000u);
        EXPECT_EQ(nonBlackPixels(outside, outside.rect()), 0);
    }
}

TEST_F(GstPlayerTest, FullScreenReturnsToTheSizeBeforeOnEscOrDoubleClick) {
    player->setDisplaySize(DisplaySize::Double);
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        player->setDisplaySize(DisplaySize::FullScreen);
        QWidget* view = widget->fullScreenView();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isWindow());
        if (way == 0) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(view, &esc);
        } else {
            QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view, &dbl);
        }
        EXPECT_EQ(widget->fullScreenView(), nullptr);
        EXPECT_EQ(widget->displaySize(), DisplaySize::Double);
    }
}

// Records the clicks that reach it.
class Parent : public QWidget {
  public:
    int presses = 0;

  protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST_F(GstPlayerTest, ClicksOnThePictureReachTheParentButNotOnTheControlBar) {
    Parent parent;
    parent.resize(600, 500);
    VideoWidget& child = *new VideoWidget(&parent);  // owned by parent
    child.setGeometry(10, 10, 513, 395);
    GstMediaPlayer owner(child, fakes::testPool(), "fakesink sync=true");
    parent.show();
    EXPECT_FALSE(owner.controlPanel());
    EXPECT_FALSE(child.controlBar()->isVisible());

    const auto press = [](QWidget* target, QPointF at) {
        QMouseEvent e(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    };
    press(&child, QPointF(100, 100));
    EXPECT_EQ(parent.presses, 1);

    owner.setControlPanel(true);
    EXPECT_TRUE(owner.controlPanel());
    QWidget* bar = child.controlBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->geometry().bottom(), child.rect().bottom());
    press(bar, QPointF(bar->width() / 2.0, 2));
    EXPECT_EQ(parent.presses, 1);
    owner.setControlPanel(false);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(GstPlayerTest, MuteIsKeptAcrossFiles) {
    EXPECT_FALSE(player->mute());
    player->setMute(true);
    player->setFileName(fixture("tone.wav"));
    EXPECT_TRUE(player->mute());
    ASSERT_TRUE(waitForEnd());
    player->setMute(false);
    EXPECT_FALSE(player->mute());
}

// What ffmpeg writes as the title, the artist and the album.
const std::string kTagArguments =
    " -metadata 'title=\u00c9vening Song' -metadata 'artist=The Testers' -metadata 'album=Bus "
    "Tunes'";

// The title, artist and album come from the file's own tags, in the containers that carry
// them, and the listener is told once they are read; a file without tags has none, not
// those of the file before.
TEST_F(GstPlayerTest, ReadsTheTitleArtistAndAlbumFromTheFilesTags) {
    const platform::MediaTags expected{"\u00c9vening Song", {"The Testers"}, "Bus Tunes"};
    const struct {
        const char* name;
        const char* arguments;
    } cases[] = {
        {"tagged.mp3", "-f lavfi -i sine=d=1 -c:a libmp3lame"},
        {"tagged.ogg", "-f lavfi -i sine=d=1 -c:a libvorbis"},
        {"tagged.wav", "-f lavfi -i sine=d=1"},
    };
    platform::MediaTags told;
    player->onActivity = [&] { told = player->tags(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = madeByFfmpeg(c.name, c.arguments + kTagArguments);
        if (file.empty()) GTEST_SKIP() << "ffmpeg cannot make " << c.name;
        player->setFileName(fixture("tone.wav"));
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(player->tags(), platform::MediaTags{});
        events = {};
        told = {};
        player->setFileName(file);
        ASSERT_TRUE(pumpUntil([&] { return told == expected; }, 3000))
            << "told the title " << told.title;
        EXPECT_EQ(player->tags(), expected);
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(player->tags(), expected);  // still the file's after its end
    }
    player->setFileName(fixture("tone.mp3"));
    EXPECT_EQ(player->tags(), platform::MediaTags{});
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(player->tags(), platform::MediaTags{});
    player->onActivity = nullptr;
}

}  // namespace

namespace {

using namespace gst_player_tests;

TEST(GstPlayerDefaults, TheDefaultAudioOutputPlaysEvenWithoutASoundServer) {
    VideoWidget surface;
    GstMediaPlayer player(surface, fakes::testPool());
    Recorder events;
    player.setListener(&events);
    player.setFileName(fixture("tone.wav"));
    ASSERT_TRUE(pumpUntil([&] { return events.ends + events.errors.size() > 0; }, 6000));
    EXPECT_EQ(events.ends, 1) << (events.errors.empty() ? "" : events.errors[0]);
}

}  // namespace
