// The real player over GStreamer, with silent clocked audio and the offscreen platform.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gst/app/gstappsink.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fakes/late_sound_server.h"
#include "fakes/qt_environment.h"
#include "fakes/slow_mount.h"
#include "fakes/test_pool.h"
#include "helpers/pump.h"
#include "player/gst/gst_media_player.h"
#include "player/qt/video_widget.h"

namespace {

using helpers::holdsFor;
using helpers::pumpUntil;
using helpers::runFor;
using platform::DisplaySize;
using player::gst::GstMediaPlayer;
using player::gst::PlayerState;
using player::qt::VideoWidget;

std::string fixture(const std::string& name) {
    const char* dir = std::getenv("PLAYER_TEST_DATA");
    const std::filesystem::path data =
        dir ? std::filesystem::path(dir)
            : std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
    return (data / name).string();
}

// This run's own folder for the files the tests make.
std::filesystem::path runDir() {
    const auto dir =
        std::filesystem::temp_directory_path() / ("player_itests-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// runDir()/`name`, made by ffmpeg from `arguments` (all but the output) once per run;
// empty if ffmpeg fails.
std::string madeByFfmpeg(const std::string& name, const std::string& arguments) {
    const std::string file = (runDir() / name).string();
    if (std::filesystem::exists(file)) return file;
    const std::string command =
        "ffmpeg -hide_banner -loglevel error -y " + arguments + " '" + file + "'";
    if (std::system(command.c_str()) == 0) return file;
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return {};
}

// True once the engine's position reads the same twice running: it moves with the
// clock at every read while playing, so it stands only once a pause has reached it. A
// query the engine cannot answer in the middle of the change reads as 0 and counts not.
std::function<bool()> positionStands(const platform::MediaPlayer& player) {
    return [&player, last = -1.0]() mutable {
        const double now = player.position();
        const bool same = now > 0 && now == last;
        last = now;
        return same;
    };
}

struct Recorder : platform::PlayerListener {
    std::vector<std::string> errors;
    int ends = 0;
    std::function<void()> onError;
    void endOfStream() override { ++ends; }
    void playError(const std::string& message) override {
        errors.push_back(message);
        if (onError) onError();
    }
};

class GstPlayerTest : public ::testing::Test {
  protected:
    GstPlayerTest() {
        widget = std::make_unique<VideoWidget>();
        widget->resize(513, 395);
        widget->show();
        player = std::make_unique<GstMediaPlayer>(*widget, fakes::testPool(), "fakesink sync=true");
        player->setListener(&events);
    }
    ~GstPlayerTest() override {
        player.reset();
        widget.reset();
    }

    bool waitForEnd(int ms = 6000) {
        return pumpUntil([this] { return events.ends > 0 || !events.errors.empty(); }, ms) &&
               events.ends > 0;
    }

    Recorder events;
    std::unique_ptr<VideoWidget> widget;
    std::unique_ptr<GstMediaPlayer> player;
};

TEST_F(GstPlayerTest, OnePlayerPlaysFileAfterFileAndAfterAnError) {
    for (const char* name : {"tone.mpg", "tone.mp3", "random.mpg", "tone.mid", "tone.mov"}) {
        SCOPED_TRACE(name);
        events = {};
        player->setFileName(fixture(name));
        ASSERT_TRUE(pumpUntil([this] { return events.ends + events.errors.size() > 0; }, 6000));
        EXPECT_EQ(events.ends, std::string(name) == "random.mpg" ? 0 : 1);
    }
}

class EveryType : public GstPlayerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EveryType, PlaysToEndOfStream) {
    const std::string file = fixture(GetParam());
    player->setFileName(file);
    EXPECT_EQ(player->fileName(), file);
    ASSERT_TRUE(waitForEnd()) << (events.errors.empty() ? "timeout" : events.errors[0]);
    EXPECT_TRUE(events.errors.empty());
    EXPECT_TRUE(holdsFor(200, [this] { return events.ends == 1; })) << "a second end";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EveryType,
                         ::testing::Values("tone.mpg", "tone.mp3", "tone.avi", "tone.wav",
                                           "tone.mid", "tone.asf", "tone.mov", "tone.au",
                                           "video-named.mp3"),
                         [](const auto& tested) {
                             std::string name = tested.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// Whether a shared library whose name holds `part` is mapped into this process.
bool libraryLoaded(const std::string& part) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// The general codec library costs some 40 MB of resident memory once loaded: MPEG video
// and sound have decoders of their own that need none of it.
class MpegType : public GstPlayerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MpegType, PlaysWithoutTheGeneralCodecLibrary) {
    if (libraryLoaded("libavcodec")) GTEST_SKIP() << "loaded by an earlier test in this process";
    player->setFileName(fixture(GetParam()));
    ASSERT_TRUE(waitForEnd()) << (events.errors.empty() ? "timeout" : events.errors[0]);
    EXPECT_FALSE(libraryLoaded("libavcodec"));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MpegType, ::testing::Values("tone.mpg", "tone.mp3"),
                         [](const auto& tested) {
                             return std::string(tested.param) == "tone.mpg" ? "ProgramStream"
                                                                            : "Layer3";
                         });

TEST_F(GstPlayerTest, PauseKeepsThePositionAndPlayGoesOn) {
    player->setFileName(fixture("tone.wav"));
    ASSERT_TRUE(pumpUntil([this] { return player->position() > 0.3; }, 3000));
    player->pause();
    ASSERT_TRUE(pumpUntil(positionStands(*player), 1000));
    const double paused = player->position();
    EXPECT_GT(paused, 0.1);
    EXPECT_TRUE(holdsFor(
        500, [&] { return std::abs(player->position() - paused) < 0.05 && events.ends == 0; }))
        << "moved on to " << player->position() << " from " << paused;
    player->play();
    ASSERT_TRUE(waitForEnd());
}

// What the desktop is told: playing, paused, stopped at the end, and whether a picture
// shows, judged by the streams found rather than by the name.
TEST_F(GstPlayerTest, TellsItsStateAndWhetherAPictureShowsAfterEachChange) {
    using platform::PlayState;
    const struct {
        const char* file;
        bool picture;
    } cases[] = {
        {"tone.mpg", true},  {"tone.avi", true},  {"video-named.mp3", true},
        {"tone.mp3", false}, {"tone.wav", false},
    };
    int told = 0;
    player->onActivity = [&told] { ++told; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        events = {};
        told = 0;
        player->setFileName(fixture(c.file));
        EXPECT_EQ(player->playState(), PlayState::Playing);  // opening, to play
        EXPECT_EQ(told, 0);                                  // never from inside the call
        ASSERT_TRUE(pumpUntil([&] { return player->hasPicture() == c.picture && told > 0; }, 3000));
        player->pause();
        EXPECT_EQ(player->playState(), PlayState::Paused);
        told = 0;
        ASSERT_TRUE(pumpUntil([&] { return told > 0; }, 1000));
        player->play();
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(player->playState(), PlayState::Stopped);
        EXPECT_EQ(player->hasPicture(), c.picture);
    }
    // Halted by name while a video plays: stopped, no picture, and told so.
    player->setFileName(fixture("tone.avi"));
    ASSERT_TRUE(pumpUntil([&] { return player->hasPicture(); }, 3000));
    told = 0;
    player->setFileName("Stop");
    EXPECT_EQ(player->playState(), PlayState::Stopped);
    EXPECT_FALSE(player->hasPicture());
    EXPECT_TRUE(pumpUntil([&] { return told > 0; }, 1000));
    player->onActivity = nullptr;
}

// Play goes on from the position, which after the end is the end: the end of stream is
// reported again at once, each time, and not left to the watchdog.
class PlayAtTheEnd : public GstPlayerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PlayAtTheEnd, ReportsTheEndOfStreamAtOnce) {
    player->setFileName(fixture(GetParam()));
    ASSERT_TRUE(waitForEnd());
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        events = {};
        player->pause();
        player->play();
        EXPECT_EQ(events.ends, 0);  // never from inside the call
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(waitForEnd(GstMediaPlayer::kStallMs + 3000))
            << (events.errors.empty() ? "timeout" : events.errors[0]);
        EXPECT_LT(timer.elapsed(), 1000);
        EXPECT_TRUE(holdsFor(300, [this] { return events.ends == 1; })) << "a second end";
        EXPECT_TRUE(events.errors.empty());
    }
    // A position set after the end is played from.
    events = {};
    player->setPosition(0.4);
    player->play();
    ASSERT_TRUE(pumpUntil([this] { return player->position() > 0.6; }, 2000));
    EXPECT_EQ(events.ends, 0);
    ASSERT_TRUE(waitForEnd());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PlayAtTheEnd, ::testing::Values("tone.wav", "tone.mpg"),
                         [](const auto& tested) {
                             std::string name = tested.param;
                             return name.substr(name.find('.') + 1);
                         });

TEST_F(GstPlayerTest, SeekRightAfterOpeningIsHeldAndApplied) {
    player->setFileName(fixture("tone.wav"));
    player->setPosition(0.8);
    EXPECT_DOUBLE_EQ(player->position(), 0.8);
    // Until the seek is done the held point is read back; then the engine's own, which
    // unseeked would be near the start.
    ASSERT_TRUE(pumpUntil(
        [this] {
            return player->state() == player::gst::PlayerState::Playing &&
                   player->position() != 0.8;
        },
        3000));
    EXPECT_GE(player->position(), 0.75);
    ASSERT_TRUE(waitForEnd());
}

TEST_F(GstPlayerTest, SeekWhilePlayingAndPositionCopiedToAPausedPlayer) {
    player->setFileName(fixture("tone.mpg"));
    ASSERT_TRUE(pumpUntil([this] { return player->position() > 0.1; }, 3000));
    player->setPosition(0.7);
    // The asked point is read back until the seek is done. Unseeked the engine would say
    // near 0.2; a program stream lands a little before the asked point.
    ASSERT_TRUE(pumpUntil([this] { return player->position() != 0.7; }, 3000));
    EXPECT_GE(player->position(), 0.5);

    // The enlarged-window hand-over: open, then position and play straight away.
    VideoWidget other;
    GstMediaPlayer second(other, fakes::testPool(), "fakesink sync=true");
    second.setFileName(fixture("tone.mpg"));
    player->pause();
    const double from = player->position();
    second.setPosition(from);
    second.play();
    ASSERT_TRUE(pumpUntil(
        [&] {
            return second.state() == player::gst::PlayerState::Playing && second.position() != from;
        },
        3000));
    EXPECT_GE(second.position(), 0.5);
}

struct BadFile {
    const char* label;
    const char* name;  // under the fixtures, or absolute when it starts with '/'
    const char* reason;
};

class BadFiles : public GstPlayerTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFiles, GiveOneErrorAndNoEndOfStream) {
    const std::string name = GetParam().name[0] == '/' ? GetParam().name : fixture(GetParam().name);
    player->setFileName(name);
    // Never from inside the call that caused it.
    EXPECT_TRUE(events.errors.empty());
    ASSERT_TRUE(pumpUntil([this] { return !events.errors.empty(); }, 4000));
    EXPECT_TRUE(holdsFor(800, [this] { return events.errors.size() == 1; })) << "a second error";
    ASSERT_EQ(events.errors.size(), 1u);
    const std::string& message = events.errors[0];
    EXPECT_EQ(message.rfind("Cannot play " + name + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
    EXPECT_EQ(widget->message().toStdString(), message);
    EXPECT_EQ(events.ends, 0);
    EXPECT_EQ(player->fileName(), name);
    // A failed file stays failed: play does not try it again.
    player->play();
    EXPECT_TRUE(holdsFor(300, [this] { return events.errors.size() == 1 && events.ends == 0; }));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, BadFiles,
    ::testing::Values(BadFile{"missing", "/nonexistent-folder/a.mpg", "Resource not found"},
                      BadFile{"empty", "empty.mp3", "Stream contains no data"},
                      BadFile{"random", "random.mpg", "Could not determine type"}),
    [](const auto& tested) { return std::string(tested.param.label); });

TEST_F(GstPlayerTest, StopByNameHaltsQuietly) {
    for (const std::string name : {"Stop", ""}) {
        SCOPED_TRACE(name);
        player->setFileName(fixture("tone.wav"));
        ASSERT_TRUE(pumpUntil([this] { return player->position() > 0.2; }, 3000));
        player->setFileName(name);
        EXPECT_EQ(player->fileName(), name);
        // Requests to the idle player do nothing.
        player->play();
        player->setPosition(0.5);
        player->pause();
        // Past the end the file would have reached.
        EXPECT_TRUE(holdsFor(1300, [this] { return events.ends == 0 && events.errors.empty(); }));
        EXPECT_EQ(player->position(), 0);
        EXPECT_TRUE(widget->frame().isNull());
    }
}

TEST_F(GstPlayerTest, StopThenPlayStartsAgain) {
    player->setFileName(fixture("tone.wav"));
    ASSERT_TRUE(pumpUntil([this] { return player->position() > 0.2; }, 3000));
    player->stop();
    // The end that would have come meanwhile is not reported.
    EXPECT_TRUE(holdsFor(900, [this] { return events.ends == 0; }));
    player->play();
    ASSERT_TRUE(waitForEnd());
}

// A listening socket on 127.0.0.1 that tells whether anyone connected.
class LocalListener {
  public:
    LocalListener() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0)) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            listen(fd_, 4) != 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
    }
    ~LocalListener() {
        if (fd_ >= 0) close(fd_);
    }
    LocalListener(const LocalListener&) = delete;
    LocalListener& operator=(const LocalListener&) = delete;
    int port() const { return port_; }
    bool connected() {
        const int client = accept(fd_, nullptr, nullptr);
        if (client < 0) return false;
        close(client);
        return true;
    }

  private:
    int fd_;
    int port_ = 0;
};

TEST_F(GstPlayerTest, NamesWithASchemeAreJustMissingFiles) {
    LocalListener server;
    ASSERT_NE(server.port(), 0);
    const std::string names[] = {
        "http://127.0.0.1:" + std::to_string(server.port()) + "/x.mp3",
        "fd://0",
        "file://" + std::filesystem::absolute(fixture("tone.wav")).string(),
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        events.errors.clear();
        player->setFileName(name);
        ASSERT_TRUE(pumpUntil([this] { return !events.errors.empty(); }, 4000));
        EXPECT_NE(events.errors[0].find("Resource not found"), std::string::npos)
            << events.errors[0];
    }
    EXPECT_TRUE(holdsFor(300, [&] { return !server.connected() && events.ends == 0; }));
}

TEST_F(GstPlayerTest, ANameWithANulInsideIsNotCutShort) {
    // Cut at the NUL it would name a file that plays.
    player->setFileName(fixture("tone.wav") + std::string(1, '\0') + "x");
    ASSERT_TRUE(pumpUntil([this] { return !events.errors.empty(); }, 2000));
    EXPECT_TRUE(holdsFor(300, [this] { return events.ends == 0; }));
}

TEST_F(GstPlayerTest, EventsOfAReplacedFileAreDropped) {
    player->setFileName("/nonexistent-folder/a.mpg");
    player->setFileName(fixture("tone.wav"));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(events.errors.empty());

    events.ends = 0;
    player->setFileName(fixture("tone.wav"));
    // The first is about to end...
    ASSERT_TRUE(pumpUntil([this] { return player->position() > 0.9 || events.ends > 0; }, 3000));
    ASSERT_EQ(events.ends, 0);
    player->setFileName(fixture("random.mpg"));
    ASSERT_TRUE(pumpUntil([this] { return !events.errors.empty(); }, 3000));
    EXPECT_TRUE(holdsFor(300, [this] { return events.ends == 0 && events.errors.size() == 1; }));
}

TEST_F(GstPlayerTest, AListenerMayStartTheNextFileFromAnError) {
    events.onError = [this] {
        events.onError = nullptr;
        player->setFileName(fixture("tone.au"));
    };
    player->setFileName(fixture("random.mpg"));
    ASSERT_TRUE(pumpUntil([this] { return events.ends > 0; }, 6000));
    EXPECT_EQ(events.errors.size(), 1u);
    EXPECT_TRUE(widget->message().isEmpty());
}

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

namespace {

// An 8 s MPEG program stream (its stream clock starts near 0.5 s), made once per run.
const std::string& longClip() {
    static const std::string path =
        madeByFfmpeg("clip.mpg",
                     "-f lavfi -i testsrc=size=64x48:rate=25 -f lavfi -i sine=f=440 -t 8 "
                     "-c:v mpeg1video -c:a mp2 -f mpeg");
    return path;
}

// How many times the picture changes within `ms`; by content, because the prerolled
// picture is handed over again once playing starts.
int pictureChanges(const VideoWidget& widget, int ms) {
    QImage shown = widget.frame();
    int changes = 0;
    pumpUntil(
        [&] {
            if (widget.frame() != shown) {
                shown = widget.frame();
                ++changes;
            }
            return false;
        },
        ms);
    return changes;
}

TEST(GstPlayerLong, AHandOverToAnotherPlayerGoesOnFromTheSamePoint) {
    if (longClip().empty()) GTEST_SKIP() << "ffmpeg cannot make the clip";
    VideoWidget first, second;
    GstMediaPlayer one(first, fakes::testPool(), "fakesink sync=true");
    GstMediaPlayer two(second, fakes::testPool(), "fakesink sync=true");
    one.setFileName(longClip());
    ASSERT_TRUE(pumpUntil([&] { return one.position() > 2.0; }, 6000));
    const double p = one.position();
    ASSERT_GT(p, 1.5);
    one.pause();
    two.setFileName(longClip());
    two.setPosition(p);
    two.play();
    ASSERT_TRUE(pumpUntil([&] { return !second.frame().isNull(); }, 3000));
    EXPECT_NEAR(two.position(), p, 0.4);
    // A seek that lands late shows a picture from further on and holds it until the
    // clock catches up.
    // 25 pictures a second; standing still shows one or two.
    EXPECT_GE(pictureChanges(second, 800), 8);
    EXPECT_GT(two.position(), p + 0.4);
    EXPECT_LT(two.position(), p + 1.6);
}

// The pictures on their way to the window come from a few buffers used in turn: each
// buffer more is a picture's memory more (2 MB at the enlarged window's size).
TEST(GstPlayerLong, PicturesComeFromAFewBuffersUsedInTurn) {
    if (longClip().empty()) GTEST_SKIP() << "ffmpeg cannot make the clip";
    VideoWidget surface;
    surface.resize(513, 395);
    GstMediaPlayer player(surface, fakes::testPool(), "fakesink sync=true");
    player.setFileName(longClip());
    std::set<const uchar*> buffers;
    pumpUntil(
        [&] {
            const QImage& shown = surface.frame();
            if (!shown.isNull()) buffers.insert(shown.constBits());
            return player.position() > 3.0;
        },
        6000);
    ASSERT_GT(player.position(), 3.0);
    EXPECT_LE(buffers.size(), 3u) << buffers.size() << " buffers held pictures";
}

// A clip whose pictures tell their own time: a strip under them grows brighter, 40 + 25
// grey levels a second.
const std::string& clockClip() {
    static const std::string path = madeByFfmpeg(
        "clock.mpg",
        "-f lavfi -i sine=f=440:duration=8 "
        "-filter_complex \"testsrc=size=64x48:rate=25:duration=8[a];color=c=black:"
        "size=64x16:rate=25:duration=8,format=gray,geq=lum='40+T*25'[b];[a][b]vstack,"
        "format=yuv420p[v]\" -map '[v]' -map 0:a -c:v mpeg1video -b:v 200k -c:a mp2 -f mpeg");
    return path;
}

// Roughly the time a picture of clockClip() shows (its grey is in video range), -1 for
// another picture.
double clockTime(const QImage& frame) {
    if (frame.width() != 64 || frame.height() != 64) return -1;
    double sum = 0;
    int n = 0;
    for (int y = 52; y < 60; ++y)
        for (int x = 10; x < 54; ++x, ++n) sum += qGray(frame.pixel(x, y));
    return (sum / n - 40) / 25;
}

// Back from the enlarged window: a seek while paused after playing, then Play at once.
// The picture at the new point comes soon, and none from before it is shown meanwhile
// (the restart from that point prerolls at the file's start first).
TEST(GstPlayerLong, ASeekWhilePausedThenPlayNeverShowsAnEarlierPicture) {
    if (clockClip().empty()) GTEST_SKIP() << "ffmpeg cannot make the clip";
    VideoWidget surface;
    GstMediaPlayer player(surface, fakes::testPool(), "fakesink sync=true");
    player.setFileName(clockClip());
    ASSERT_TRUE(pumpUntil([&] { return player.position() > 1.0; }, 5000));
    player.pause();
    // Paused a while, as the main player stands while the enlarged window plays. (Seek
    // and Play within a few ms of the pause showed a picture from near the start in
    // about one run in twenty: a case of its own.)
    runFor(300);
    const double before = clockTime(surface.frame());
    ASSERT_GT(before, 0.2);
    player.setPosition(5.0);
    player.play();
    QImage shown = surface.frame();
    double first = -1;
    QElapsedTimer since;
    since.start();
    qint64 arrived = -1;
    pumpUntil(
        [&] {
            if (surface.frame() != shown) {
                shown = surface.frame();
                const double t = clockTime(shown);
                EXPECT_GT(t, 3.5) << "a picture from " << t << " s after the seek to 5 s";
                if (first < 0) {
                    first = t;
                    arrived = since.elapsed();
                }
            }
            return since.elapsed() > 1500;
        },
        3000);
    EXPECT_GT(first, 3.5) << "no picture from the new point";
    EXPECT_LT(arrived, 1000);
    EXPECT_EQ(player.state(), player::gst::PlayerState::Playing);
}

// Behind the enlarged window the main player lets go of its engine while the other one
// plays; handed back, its picture of the new point is up before it is seen again, and it
// plays on from there.
TEST(GstPlayerLong, StandingByBehindAnotherPlayerLetsGoAndComesBackAtItsPoint) {
    if (clockClip().empty()) GTEST_SKIP() << "ffmpeg cannot make the clip";
    VideoWidget mainSurface, bigSurface;
    GstMediaPlayer main(mainSurface, fakes::testPool(), "fakesink sync=true");
    GstMediaPlayer big(bigSurface, fakes::testPool(), "fakesink sync=true");
    main.setFileName(clockClip());
    ASSERT_TRUE(pumpUntil([&] { return main.position() > 1.0; }, 5000));
    // As the program hands over to the enlarged window.
    big.setFileName(main.fileName());
    main.pause();
    const double at = main.position();
    big.setPosition(at);
    big.play();
    main.standBy();
    const QImage behind = mainSurface.frame();
    ASSERT_FALSE(behind.isNull());

    EXPECT_TRUE(pumpUntil([&] { return !main.engineHoldsFile(); }, 2000))
        << "the main player's engine holds the file beside the other one";
    ASSERT_TRUE(pumpUntil([&] { return big.position() > at + 2.0; }, 5000));
    EXPECT_FALSE(main.engineHoldsFile());
    EXPECT_EQ(main.playState(), platform::PlayState::Paused);
    EXPECT_NEAR(main.position(), at, 0.01);
    EXPECT_EQ(mainSurface.frame(), behind);

    // And back.
    big.pause();
    main.setPosition(big.position());
    bool shown = false;
    main.whenShown([&] { shown = true; });
    ASSERT_TRUE(pumpUntil([&] { return shown; }, 3000));
    const double there = clockTime(mainSurface.frame());
    EXPECT_NEAR(there, clockTime(bigSurface.frame()), 0.15)
        << "the main player shows another point than the enlarged one had reached";
    EXPECT_EQ(main.playState(), platform::PlayState::Paused);
    main.play();
    EXPECT_TRUE(pumpUntil([&] { return clockTime(mainSurface.frame()) > there + 0.5; }, 3000))
        << "the main player does not play on";
    EXPECT_EQ(main.state(), player::gst::PlayerState::Playing);
}

// The same with Seek and Play a few ms after the pause, the window's thread busy meanwhile:
// the picture the pause prerolled is still queued to it when the seek is asked for.
TEST(GstPlayerLong, ASeekJustAfterPauseThenPlayNeverShowsAnEarlierPicture) {
    if (clockClip().empty()) GTEST_SKIP() << "ffmpeg cannot make the clip";
    VideoWidget surface;
    GstMediaPlayer player(surface, fakes::testPool(), "fakesink sync=true");
    // 0 ms: the seek is asked for before the pause's picture is even made.
    for (const int busyMs : {0, 2, 5, 20, 0, 2, 5, 20}) {
        SCOPED_TRACE("busy for " + std::to_string(busyMs) + " ms");
        player.setFileName("Stop");
        player.setFileName(clockClip());
        ASSERT_TRUE(pumpUntil([&] { return clockTime(surface.frame()) > 1.0; }, 5000));
        player.pause();
        std::this_thread::sleep_for(std::chrono::milliseconds(busyMs));
        player.setPosition(5.0);
        player.play();
        QImage shown = surface.frame();
        ASSERT_TRUE(pumpUntil(
            [&] {
                if (surface.frame() != shown) {
                    shown = surface.frame();
                    const double t = clockTime(shown);
                    EXPECT_GT(t, 3.5) << "a picture from " << t << " s after the seek to 5 s";
                }
                return clockTime(shown) > 4.5;
            },
            3000))
            << "no picture from the new point";
    }
}

// Paused, a seek shows the picture at its point at once and stays paused: the one picture
// made after its flush is the seek's own, never taken for one from before it.
TEST(GstPlayerLong, ASeekWhilePausedShowsThePictureAtTheNewPoint) {
    if (clockClip().empty()) GTEST_SKIP() << "ffmpeg cannot make the clip";
    VideoWidget surface;
    GstMediaPlayer player(surface, fakes::testPool(), "fakesink sync=true");
    player.setFileName(clockClip());
    ASSERT_TRUE(pumpUntil([&] { return clockTime(surface.frame()) > 1.0; }, 5000));
    player.pause();
    runFor(300);
    // The clip's pictures show a little less than the position (its first picture is
    // stamped after 0); forward, then back past the paused picture.
    struct Round {
        double target, low, high;
    };
    for (const Round round : {Round{5.0, 3.5, 5.5}, Round{2.0, 0.8, 2.5}}) {
        SCOPED_TRACE("seek to " + std::to_string(round.target));
        player.setPosition(round.target);
        EXPECT_TRUE(pumpUntil(
            [&] {
                const double t = clockTime(surface.frame());
                return t > round.low && t < round.high;
            },
            2000))
            << "still showing " << clockTime(surface.frame()) << " s";
        EXPECT_EQ(player.state(), player::gst::PlayerState::Paused);
    }
}

TEST(GstPlayerLong, PicturesMoveRightAfterResumingOnTheSoundServer) {
    if (!std::getenv("PULSE_SERVER")) GTEST_SKIP() << "no private sound server";
    if (longClip().empty()) GTEST_SKIP() << "ffmpeg cannot make the clip";
    VideoWidget surface;
    GstMediaPlayer player(surface, fakes::testPool());
    player.setFileName(longClip());
    ASSERT_TRUE(pumpUntil([&] { return player.position() > 1.5; }, 6000));
    player.pause();
    runFor(3000);  // the pause whose length the picture used to stand still for
    const double paused = player.position();
    player.play();
    // Standing still, the picture held about as long as the pause had lasted.
    EXPECT_GE(pictureChanges(surface, 800), 8);
    EXPECT_TRUE(pumpUntil([&] { return player.position() > paused + 0.5; }, 1000))
        << "at " << player.position() << " after resuming from " << paused;
}

}  // namespace

namespace {

// Counts the engine's elements still alive: every element added to any bin is watched
// until it is finalized. Messages name their source element, so a message never freed
// keeps its element, and a decoder with its buffers, alive for good.
class ElementCensus {
  public:
    ElementCensus() {
        player::gst::initEngine(nullptr, nullptr);
        g_type_class_unref(g_type_class_ref(GST_TYPE_BIN));  // its signals exist once loaded
        signal_ = g_signal_lookup("element-added", GST_TYPE_BIN);
        hook_ = g_signal_add_emission_hook(signal_, 0, &ElementCensus::onAdded, this, nullptr);
    }
    ~ElementCensus() { g_signal_remove_emission_hook(signal_, hook_); }
    ElementCensus(const ElementCensus&) = delete;
    ElementCensus& operator=(const ElementCensus&) = delete;

    int alive() const { return alive_.load(); }
    int seen() const { return seen_.load(); }

  private:
    static gboolean onAdded(GSignalInvocationHint*, guint count, const GValue* values,
                            gpointer data) {
        auto* self = static_cast<ElementCensus*>(data);
        if (count < 2) return TRUE;
        auto* element = static_cast<GstElement*>(g_value_get_object(&values[1]));
        if (!element) return TRUE;
        // The sink bin's own software volume outlives even a bare playbin in GStreamer
        // 1.22; it is not ours to free.
        GstElementFactory* factory = gst_element_get_factory(element);
        if (factory && std::strcmp(GST_OBJECT_NAME(factory), "volume") == 0) return TRUE;
        ++self->alive_;
        ++self->seen_;
        g_object_weak_ref(G_OBJECT(element), &ElementCensus::onGone, self);
        return TRUE;
    }
    static void onGone(gpointer data, GObject*) { --static_cast<ElementCensus*>(data)->alive_; }

    guint signal_ = 0;
    gulong hook_ = 0;
    std::atomic<int> alive_{0};
    std::atomic<int> seen_{0};
};

TEST(GstPlayerMemory, NoElementOutlivesThePlayer) {
    ElementCensus census;
    {
        VideoWidget surface;
        GstMediaPlayer player(surface, fakes::testPool(), "fakesink sync=true");
        Recorder events;
        player.setListener(&events);
        for (const char* name : {"tone.mid", "tone.mpg", "random.mpg", "tone.wav"}) {
            SCOPED_TRACE(name);
            const int before = events.ends + static_cast<int>(events.errors.size());
            player.setFileName(fixture(name));
            ASSERT_TRUE(pumpUntil(
                [&] { return events.ends + static_cast<int>(events.errors.size()) > before; },
                6000));
        }
    }
    // Pipelines are retired off this thread; what is left is freed once they are done.
    pumpUntil([&] { return census.alive() == 0; }, 3000);
    EXPECT_GT(census.seen(), 20);
    EXPECT_EQ(census.alive(), 0);
}

}  // namespace

namespace {

// Wav tones of the given lengths in seconds, made once per run; empty if ffmpeg fails.
std::vector<std::string> tones(const std::vector<double>& seconds) {
    std::vector<std::string> files;
    for (const double s : seconds) {
        files.push_back(madeByFfmpeg("tone-" + std::to_string(s) + ".wav",
                                     "-f lavfi -i sine=f=440:d=" + std::to_string(s) + " -ac 2"));
        if (files.back().empty()) return {};
    }
    return files;
}

// A listener that plays a queue as the playback logic does: at each end it starts the
// next entry and hints the one after it.
struct Queue : platform::PlayerListener {
    platform::MediaPlayer* player = nullptr;
    std::vector<std::string> entries;
    std::size_t index = 0;
    int ends = 0;
    std::vector<std::string> errors;
    std::vector<double> durations;  // the engine's length of each file started at an end
    std::function<void()> onEnd;    // replaces the advance when set
    GstMediaPlayer* engine = nullptr;
    // The player's state as each end is told: Playing when it went on to the prepared file.
    std::vector<PlayerState> endStates;

    void start(std::size_t i) {
        index = i;
        player->setFileName(entries[i]);
        hint();
    }
    void hint() {
        player->setNextFileName(index + 1 < entries.size() ? entries[index + 1] : "");
        if (index + 2 < entries.size()) player->setFileAfterNext(entries[index + 2]);
    }
    void endOfStream() override {
        ++ends;
        if (engine) endStates.push_back(engine->state());
        if (onEnd) return onEnd();
        if (index + 1 < entries.size()) {
            start(index + 1);
            durations.push_back(engine ? engine->duration() : 0);
        }
    }
    void playError(const std::string& message) override { errors.push_back(message); }
};

class GaplessTest : public GstPlayerTest {
  protected:
    GaplessTest() {
        queue.player = player.get();
        queue.engine = player.get();
        player->setListener(&queue);
    }
    bool waitForEnds(int n, int ms) {
        return pumpUntil([&] { return queue.ends >= n || !queue.errors.empty(); }, ms) &&
               queue.ends >= n;
    }
    Queue queue;
};

TEST_F(GaplessTest, AHintedQueuePlaysInOrderWithAnEndForEachFile) {
    const auto files = tones({0.6, 0.9, 1.2});
    if (files.empty()) GTEST_SKIP() << "ffmpeg cannot make the tones";
    queue.entries = files;
    QElapsedTimer clock;
    clock.start();
    queue.start(0);
    ASSERT_TRUE(waitForEnds(3, 8000)) << queue.ends << " ends";
    const qint64 took = clock.elapsed();
    EXPECT_TRUE(queue.errors.empty());
    EXPECT_EQ(player->fileName(), files[2]);
    // The engine went on to each file the logic took over, and only the last one ended. (A
    // file this short is read whole before its end is told: the engine's length is then
    // already the next one's.)
    EXPECT_EQ(queue.endStates, (std::vector<PlayerState>{PlayerState::Playing, PlayerState::Playing,
                                                         PlayerState::Ended}));
    // About the queue's length: no file waits for the one before to be torn down.
    EXPECT_LT(took, 2700 + 1500);
    EXPECT_TRUE(holdsFor(300, [this] { return queue.ends == 3; })) << "an end too many";
}

// The window's thread may be busy right when it has taken over a file, past the moment
// the engine asks for the one after: the engine goes on to it from what was prepared,
// without waiting for the window's thread.
TEST_F(GaplessTest, ALogicBusyAtATakeOverStillGoesOnToTheNextFile) {
    const auto files = tones({0.6, 1.5, 0.6});
    if (files.empty()) GTEST_SKIP() << "ffmpeg cannot make the tones";
    queue.entries = files;
    queue.onEnd = [this] {
        if (queue.index == 0) std::this_thread::sleep_for(std::chrono::milliseconds(700));
        if (queue.index + 1 >= queue.entries.size()) return;
        queue.start(queue.index + 1);
        queue.durations.push_back(player->duration());  // 0 while a file opens afresh
    };
    queue.start(0);
    ASSERT_TRUE(waitForEnds(3, 8000)) << queue.ends << " ends";
    EXPECT_TRUE(queue.errors.empty());
    ASSERT_EQ(queue.durations.size(), 2u);
    EXPECT_NEAR(queue.durations[0], 1.5, 0.05);
    EXPECT_NEAR(queue.durations[1], 0.6, 0.05);
}

// Files with pictures and without, of other sizes and rates, follow one another without a
// stop: the engine went on to each file the logic took over, whatever its name says.
TEST_F(GaplessTest, FilesWithPicturesInAHintedQueuePlayThrough) {
    queue.entries = {fixture("tone.wav"),        fixture("tone.mpg"), fixture("tone.avi"),
                     fixture("video-named.mp3"), fixture("tone.mp3"), fixture("tone.mid")};
    queue.start(0);
    ASSERT_TRUE(waitForEnds(6, 20000)) << queue.ends << " ends";
    EXPECT_TRUE(queue.errors.empty());
    EXPECT_EQ(player->fileName(), fixture("tone.mid"));
    const auto playing = PlayerState::Playing;
    EXPECT_EQ(queue.endStates, (std::vector<PlayerState>{playing, playing, playing, playing,
                                                         playing, PlayerState::Ended}));
    EXPECT_TRUE(holdsFor(300, [this] { return queue.ends == 6; })) << "an end too many";
}

// Files whose streams differ from the one before: picture size and coding, sound rate,
// channels and coding, a file with no sound and one with no picture. Each is gone on to
// without a stop, and none stalls.
TEST_F(GaplessTest, FilesWhoseStreamsDifferFollowOneAnother) {
    const std::string clip = "-f lavfi -i testsrc=d=0.8:r=25:s=";
    const std::string sine = " -f lavfi -i sine=f=500:d=0.8:r=";
    queue.entries = {
        madeByFfmpeg("d1.mpg", clip + "320x240" + sine + "48000 -c:v mpeg1video -c:a mp2 -f mpeg"),
        madeByFfmpeg("d2.mov", clip + "640x360" + sine + "44100 -ac 2 -c:v libx264 -c:a aac"),
        madeByFfmpeg("d3.mov", clip + "176x144 -c:v libx264"),
        madeByFfmpeg("d4.mp3", "-f lavfi -i sine=f=500:d=0.8:r=32000"),
        madeByFfmpeg("d5.mpg", clip + "352x288" + sine + "48000 -c:v mpeg1video -c:a mp2 -f mpeg")};
    for (const std::string& file : queue.entries)
        if (file.empty()) GTEST_SKIP() << "ffmpeg cannot make the files";
    queue.start(0);
    ASSERT_TRUE(waitForEnds(5, 15000)) << queue.ends << " ends";
    EXPECT_TRUE(queue.errors.empty());
    const auto playing = PlayerState::Playing;
    EXPECT_EQ(queue.endStates,
              (std::vector<PlayerState>{playing, playing, playing, playing, PlayerState::Ended}));
}

TEST_F(GaplessTest, AHintChangedBeforeTheSwitchIsHonoured) {
    const auto files = tones({0.6, 0.9, 1.2});
    if (files.empty()) GTEST_SKIP() << "ffmpeg cannot make the tones";
    queue.entries = {files[0], files[1]};
    queue.start(0);
    // Well into the first file: the engine has read it and made the second ready.
    ASSERT_TRUE(pumpUntil([this] { return player->position() > 0.3; }, 3000));
    queue.entries = {files[0], files[2]};
    queue.hint();
    ASSERT_TRUE(waitForEnds(2, 6000)) << queue.ends << " ends";
    EXPECT_EQ(player->fileName(), files[2]);
    EXPECT_NEAR(player->duration(), 1.2, 0.05);  // what played last
    EXPECT_TRUE(queue.errors.empty());
}

TEST_F(GaplessTest, WithoutAHintTheFileEndsAsBefore) {
    const auto files = tones({0.6, 0.9});
    if (files.empty()) GTEST_SKIP() << "ffmpeg cannot make the tones";
    player->setNextFileName(files[1]);
    player->setFileName(files[0]);  // drops the hint given before it
    ASSERT_TRUE(waitForEnds(1, 4000));
    // Longer than the hinted file, were it played.
    EXPECT_TRUE(holdsFor(1200, [this] { return queue.ends == 1; }));
    EXPECT_EQ(player->fileName(), files[0]);
    EXPECT_NEAR(player->duration(), 0.6, 0.05);
}

TEST_F(GaplessTest, APreparedFileTheLogicDoesNotStartIsHalted) {
    const auto files = tones({0.6, 0.9});
    if (files.empty()) GTEST_SKIP() << "ffmpeg cannot make the tones";
    queue.entries = files;
    queue.onEnd = [] {};  // the logic decides to stop
    queue.start(0);
    ASSERT_TRUE(waitForEnds(1, 4000));
    EXPECT_EQ(player->position(), 0);
    // Longer than the prepared file.
    EXPECT_TRUE(holdsFor(1500, [this] { return queue.ends == 1 && queue.errors.empty(); }));
    EXPECT_EQ(player->fileName(), files[0]);
    // Play starts the logic's file again, not the one the engine had made ready.
    queue.onEnd = nullptr;
    queue.entries = {files[0]};
    player->play();
    ASSERT_TRUE(pumpUntil([&] { return player->duration() > 0; }, 3000));
    EXPECT_NEAR(player->duration(), 0.6, 0.05);
}

// The engine reads the file made ready while the one before still plays: its tags are
// told only once it plays, and never under the name of the one before.
TEST_F(GaplessTest, TheTagsOfAPreparedFileAreToldOnceItPlays) {
    const std::string one = madeByFfmpeg("one.mp3", "-f lavfi -i sine=d=1 -metadata title=One");
    const std::string two = madeByFfmpeg("two.mp3", "-f lavfi -i sine=d=1 -metadata title=Two");
    if (one.empty() || two.empty()) GTEST_SKIP() << "ffmpeg cannot make the songs";
    std::vector<std::string> mixed;
    player->onActivity = [&] {
        const std::string title = player->tags().title;
        const std::string name = player->fileName();
        if (!title.empty() && title != (name == one ? "One" : "Two")) mixed.push_back(title);
    };
    queue.entries = {one, two};
    queue.start(0);
    ASSERT_TRUE(pumpUntil([&] { return player->tags().title == "One"; }, 3000));
    ASSERT_TRUE(waitForEnds(2, 6000));
    EXPECT_EQ(player->fileName(), two);
    EXPECT_EQ(player->tags().title, "Two");
    EXPECT_TRUE(mixed.empty()) << mixed.front() << " told under the other name";
    player->onActivity = nullptr;
}

}  // namespace

namespace {

// What reaches the private sound server's default sink "a", measured from its monitor.
class SinkMonitor {
  public:
    SinkMonitor() {
        player::gst::initEngine(nullptr, nullptr);
        // The server is shared with the tests before: what they left there is no silence
        // of the player's.
        if (std::system("pactl set-sink-mute a 0 && pactl set-sink-volume a 100%") != 0)
            ADD_FAILURE() << "pactl cannot reset sink a";
        GError* error = nullptr;
        pipeline_ = gst_parse_launch(
            "pulsesrc device=a.monitor buffer-time=100000 latency-time=20000 ! audioconvert ! "
            "audio/x-raw,format=S16LE,channels=1,rate=16000 ! appsink name=out sync=false",
            &error);
        if (error) g_error_free(error);
        if (!pipeline_) return;
        GstElement* out = gst_bin_get_by_name(GST_BIN(pipeline_), "out");
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &SinkMonitor::onSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(out), &callbacks, this, nullptr);
        gst_object_unref(out);
        gst_element_set_state(pipeline_, GST_STATE_PLAYING);
    }
    ~SinkMonitor() {
        if (!pipeline_) return;
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst_object_unref(pipeline_);
    }
    SinkMonitor(const SinkMonitor&) = delete;
    SinkMonitor& operator=(const SinkMonitor&) = delete;

    // Samples louder than near silence since the last call.
    long loudSamples() { return loud_.exchange(0); }
    // Pumps until `wanted` loud samples have come since the last call, or `boundMs` is
    // over: the sound may start late on a busy machine, but must start.
    bool hears(long wanted, int boundMs) {
        long heard = loudSamples();
        return heard > wanted ||
               pumpUntil([&] { return (heard += loudSamples()) > wanted; }, boundMs);
    }

  private:
    static GstFlowReturn onSample(GstAppSink* sink, gpointer data) {
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (!sample) return GST_FLOW_OK;
        GstMapInfo map;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            long loud = 0;
            const auto* s = reinterpret_cast<const std::int16_t*>(map.data);
            for (gsize i = 0; i < map.size / 2; ++i)
                if (std::abs(s[i]) > 1000) ++loud;
            static_cast<SinkMonitor*>(data)->loud_ += loud;
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    GstElement* pipeline_ = nullptr;
    std::atomic<long> loud_{0};
};

// The enlarged-window hand-over and back, as the window does it, on the sound server.
// Whether the main player is heard within `boundMs` once it plays on.
bool handOverAndBack(const std::string& file, int aheadMs, int enlargedMs, int boundMs) {
    SinkMonitor monitor;
    VideoWidget mainSurface;
    GstMediaPlayer main(mainSurface, fakes::testPool());
    main.setFileName(file);
    runFor(aheadMs);  // the times are the scenario: so long before, so long enlarged
    {
        VideoWidget bigSurface;
        GstMediaPlayer big(bigSurface, fakes::testPool());
        big.setFileName(main.fileName());
        main.pause();
        big.setPosition(main.position());
        big.play();
        main.standBy();
        runFor(enlargedMs);
        big.pause();
        main.setPosition(big.position());
        bool shown = false;
        main.whenShown([&] { shown = true; });
        pumpUntil([&] { return shown; }, 3000);
    }
    main.play();
    runFor(300);
    monitor.loudSamples();  // what the enlarged player left in the server
    return monitor.hears(4000, boundMs);
}

// One round in a process of its own: the fault showed most in the first round after start.
TEST(GstPlayerSound, OneRoundBackFromTheEnlargedPlayer) {
    if (!std::getenv("PLAYER_SOUND_ROUND")) GTEST_SKIP() << "run by the test below";
    if (longClip().empty()) GTEST_SKIP() << "ffmpeg cannot make the clip";
    EXPECT_TRUE(handOverAndBack(longClip(), 1200, 2500, 5000))
        << "no sound after the hand-over back";
}

// A flushing seek on a paused pipeline that had played left its stream on the sound
// server silent after Play: pictures moved, no sound came.
TEST(GstPlayerSound, BackFromTheEnlargedPlayerTheMainPlayerIsHeardEveryRound) {
    if (!std::getenv("PULSE_SERVER")) GTEST_SKIP() << "no private sound server";
    if (longClip().empty()) GTEST_SKIP() << "ffmpeg cannot make the clip";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    int silent = 0;
    for (int round = 0; round < 20; ++round) {
        const std::string command = "PLAYER_SOUND_ROUND=1 '" + self +
                                    "' --gtest_filter=GstPlayerSound.OneRound* >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) ++silent;
    }
    EXPECT_EQ(silent, 0) << "of 20 fresh starts";
}

}  // namespace

namespace {

using player::gst::PlayerState;

// Milliseconds the call takes.
qint64 timed(const std::function<void()>& call) {
    QElapsedTimer timer;
    timer.start();
    call();
    return timer.elapsed();
}

// Pumps for `ms` and returns the longest wait of an event posted every 20 ms.
qint64 worstLatency(int ms) {
    qint64 worst = 0;
    QElapsedTimer total;
    total.start();
    while (total.elapsed() < ms) {
        QElapsedTimer posted;
        posted.start();
        bool served = false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { served = true; }, Qt::QueuedConnection);
        pumpUntil([&] { return served; }, 5000);
        worst = std::max(worst, posted.elapsed());
        runFor(20);  // the next event 20 ms on
    }
    return worst;
}

struct Special {
    const char* label;
    std::function<std::string(const std::filesystem::path&)> make;
};

class NotRegular : public GstPlayerTest, public ::testing::WithParamInterface<Special> {};

TEST_P(NotRegular, IsAnErrorAndTheWindowNeverWaits) {
    const auto dir = runDir() / GetParam().label;
    std::filesystem::create_directories(dir);
    const std::string name = GetParam().make(dir);
    ASSERT_FALSE(name.empty());
    EXPECT_LT(timed([&] { player->setFileName(name); }), 100);
    ASSERT_TRUE(pumpUntil([this] { return !events.errors.empty(); }, 2000));
    EXPECT_EQ(events.errors[0], "Cannot play " + name + ": not a regular file");
    EXPECT_EQ(player->state(), PlayerState::Failed);
    // The next file plays as usual.
    events = {};
    player->setFileName(fixture("tone.wav"));
    EXPECT_TRUE(waitForEnd());
}

INSTANTIATE_TEST_SUITE_P(
    Names, NotRegular,
    ::testing::Values(
        Special{"fifo",
                [](const std::filesystem::path& dir) {
                    const auto fifo = dir / "fifo.mp3";
                    std::filesystem::remove(fifo);
                    return ::mkfifo(fifo.c_str(), 0644) == 0 ? fifo.string() : "";
                }},
        Special{"folder",
                [](const std::filesystem::path& dir) {
                    std::filesystem::create_directories(dir / "x.wav");
                    return (dir / "x.wav").string();
                }},
        Special{"device", [](const std::filesystem::path&) { return std::string("/dev/zero"); }}),
    [](const auto& tested) { return std::string(tested.param.label); });

// A regular file whose open() blocks: the test holds a write lease on it, which any
// other open waits for (up to the kernel's lease break time, 45 s by default).
TEST_F(GstPlayerTest, AFileWhoseOpenBlocksCostsTheWindowNothing) {
    const auto dir = runDir();
    const std::string name = (dir / "leased.wav").string();
    std::filesystem::copy_file(fixture("tone.wav"), name,
                               std::filesystem::copy_options::overwrite_existing);
    signal(SIGIO, SIG_IGN);
    const int fd = ::open(name.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    if (fcntl(fd, F_SETLEASE, F_RDLCK) != 0) {
        ::close(fd);
        GTEST_SKIP() << "no leases here";
    }
    // A read lease blocks only writers; a write lease needs the file open for writing.
    ::close(fd);
    const int wfd = ::open(name.c_str(), O_WRONLY);
    ASSERT_GE(wfd, 0);
    if (fcntl(wfd, F_SETLEASE, F_WRLCK) != 0) {
        ::close(wfd);
        GTEST_SKIP() << "no write leases here";
    }
    EXPECT_LT(timed([&] { player->setFileName(name); }), 100);
    EXPECT_LT(worstLatency(800), 200);
    EXPECT_EQ(player->state(), PlayerState::Opening);
    // The stuck pipeline is given up: the next file starts on a fresh one.
    EXPECT_LT(timed([&] { player->setFileName(fixture("tone.wav")); }), 100);
    EXPECT_TRUE(waitForEnd());
    EXPECT_TRUE(events.errors.empty());
    fcntl(wfd, F_SETLEASE, F_UNLCK);
    ::close(wfd);
    runFor(300);  // the given-up pipeline's open goes through before the player goes
}

// Files read slowly, through FUSE: the first bytes late (a disk spinning up), or every
// block (a slow share). They come, and the file plays.
struct SlowRead {
    const char* label;
    int firstReadMs;
    int readMs;
};

class SlowlyRead : public GstPlayerTest, public ::testing::WithParamInterface<SlowRead> {};

TEST_P(SlowlyRead, AFileReadSlowlyPlaysToItsEnd) {
    const auto source = runDir() / GetParam().label;
    std::filesystem::create_directories(source);
    for (const char* name : {"tone.wav", "tone.mpg"})
        std::filesystem::copy_file(fixture(name), source / name,
                                   std::filesystem::copy_options::overwrite_existing);
    fakes::SlowMount mount(source, GetParam().firstReadMs, GetParam().readMs);
    if (!mount.usable()) GTEST_SKIP() << "no FUSE file system here";
    for (const char* name : {"tone.wav", "tone.mpg"}) {
        SCOPED_TRACE(name);
        events = {};
        player->setFileName((mount.path() / name).string());
        ASSERT_TRUE(waitForEnd(40000)) << (events.errors.empty() ? "timeout" : events.errors[0]);
        EXPECT_TRUE(events.errors.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Reads, SlowlyRead,
                         ::testing::Values(SlowRead{"first_bytes_after_4_5_s", 4500, 0},
                                           SlowRead{"every_block_after_0_7_s", 0, 700}),
                         [](const auto& tested) { return std::string(tested.param.label); });

// A file nobody may read (root included, through the FUSE view) is refused with the
// engine's own words, and the next file plays.
TEST_F(GstPlayerTest, AnUnreadableFileIsRefusedAsTheEngineWould) {
    const auto source = runDir() / "unreadable";
    std::filesystem::create_directories(source);
    std::filesystem::copy_file(fixture("tone.wav"), source / "locked.wav",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(fixture("tone.wav"), source / "open.wav",
                               std::filesystem::copy_options::overwrite_existing);
    ::chmod((source / "locked.wav").c_str(), 0);
    fakes::SlowMount mount(source, 0, 0);
    if (!mount.usable()) GTEST_SKIP() << "no FUSE file system here";
    const std::string name = (mount.path() / "locked.wav").string();
    player->setFileName(name);
    EXPECT_TRUE(events.errors.empty());  // never from inside the call
    ASSERT_TRUE(pumpUntil([this] { return !events.errors.empty(); }, 4000));
    EXPECT_EQ(events.errors[0],
              "Cannot play " + name + ": Could not open file \"" + name + "\" for reading.");
    EXPECT_EQ(widget->message().toStdString(), events.errors[0]);
    events = {};
    player->setFileName((mount.path() / "open.wav").string());
    EXPECT_TRUE(waitForEnd());
}

// A name on a mount that has stopped answering: even its look-up waits for good, so the
// window's thread hands the name on instead of waiting for the answer.
TEST_F(GstPlayerTest, ANameOnADeadMountNeverHoldsTheWindow) {
    const auto source = runDir() / "dead";
    std::filesystem::create_directories(source);
    std::filesystem::copy_file(fixture("tone.wav"), source / "late.wav",
                               std::filesystem::copy_options::overwrite_existing);
    fakes::SlowMount mount(source, 0, 0);
    if (!mount.usable()) GTEST_SKIP() << "no FUSE file system here";
    mount.freeze();
    // Should the call wait after all, the mount answers again after a while and the
    // test fails instead of hanging.
    std::thread revive([&mount] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        mount.thaw();
    });
    QElapsedTimer timer;
    timer.start();
    player->setFileName((mount.path() / "late.wav").string());
    EXPECT_LT(timer.elapsed(), 1000);
    timer.restart();
    player->setFileName(fixture("tone.wav"));  // and the next file still plays
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(waitForEnd());
    revive.join();
}

// Reads everything written to stderr while it lives.
class StderrCapture {
  public:
    StderrCapture() : file_(std::tmpfile()) {
        std::fflush(stderr);
        saved_ = ::dup(2);
        ::dup2(fileno(file_), 2);
    }
    ~StderrCapture() {
        restore();
        std::fclose(file_);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    long size() {
        std::fflush(stderr);
        return static_cast<long>(::lseek(fileno(file_), 0, SEEK_END));
    }
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }

  private:
    std::FILE* file_;
    int saved_ = -1;
};

TEST_F(GstPlayerTest, AHeaderOnlyWavIsStalledPlaybackAndTheLogStaysSmall) {
    const auto dir = runDir();
    const std::string header = (dir / "header.wav").string();
    {
        std::ifstream in(fixture("tone.wav"), std::ios::binary);
        std::string bytes(44, '\0');
        in.read(bytes.data(), 44);
        std::ofstream(header, std::ios::binary) << bytes;
    }
    StderrCapture log;
    QElapsedTimer clock;
    clock.start();
    player->setFileName(header);
    ASSERT_TRUE(pumpUntil([this] { return !events.errors.empty() || events.ends > 0; },
                          GstMediaPlayer::kStallMs + 3000));
    const qint64 took = clock.elapsed();
    if (!events.errors.empty()) {
        // Either the engine says so, or the watchdog does.
        EXPECT_EQ(events.errors[0].rfind("Cannot play " + header + ": ", 0), 0u);
    }
    EXPECT_LT(took, GstMediaPlayer::kStallMs + 2000);
    events = {};
    player->setFileName(fixture("tone.wav"));
    EXPECT_TRUE(waitForEnd());
    const long logged = log.size();
    log.restore();
    EXPECT_LT(logged, 100 * 1024);
}

}  // namespace

namespace {

// The private sound server's process, found by the socket it was started on.
pid_t soundServerPid() {
    const char* server = std::getenv("PULSE_SERVER");
    if (!server || std::strncmp(server, "unix:", 5) != 0) return 0;
    const std::string socket = std::string("socket=") + (server + 5);
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string cmdline;
        try {
            std::ifstream in(entry.path() / "cmdline", std::ios::binary);
            cmdline.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } catch (const std::ios_base::failure&) {
            continue;  // the process ended while it was read
        }
        if (cmdline.rfind("pulseaudio", 0) == 0 && cmdline.find(socket) != std::string::npos)
            return static_cast<pid_t>(std::stol(pid));
    }
    return 0;
}

// Stops the process now and lets it go on when it goes out of scope.
class Frozen {
  public:
    explicit Frozen(pid_t pid) : pid_(pid) { ::kill(pid_, SIGSTOP); }
    ~Frozen() { resume(); }
    Frozen(const Frozen&) = delete;
    Frozen& operator=(const Frozen&) = delete;
    void resume() {
        if (pid_ > 0) ::kill(pid_, SIGCONT);
        pid_ = 0;
    }

  private:
    pid_t pid_;
};

TEST(GstPlayerHungServer, TheWindowAnswersAndSoundComesBackWithoutARestart) {
    const pid_t server = soundServerPid();
    if (server == 0) GTEST_SKIP() << "no private sound server";
    if (longClip().empty()) GTEST_SKIP() << "ffmpeg cannot make the clip";
    VideoWidget surface;
    GstMediaPlayer player(surface, fakes::testPool());
    Recorder events;
    player.setListener(&events);
    player.setFileName(longClip());
    ASSERT_TRUE(pumpUntil([&] { return player.state() == PlayerState::Playing; }, 4000));
    const double started = player.position();
    ASSERT_TRUE(pumpUntil([&] { return player.position() > started + 0.5; }, 4000));
    {
        Frozen frozen(server);
        runFor(200);  // the server stands still while the stream goes on asking
        EXPECT_LT(timed([&] { player.setFileName("Stop"); }), 100);
        EXPECT_LT(worstLatency(800), 200);
        EXPECT_LT(timed([&] { player.setFileName(fixture("tone.wav")); }), 100);
        EXPECT_LT(worstLatency(1000), 200);
        EXPECT_LT(timed([&] { player.setFileName(fixture("tone.wav")); }), 100);
        EXPECT_LT(worstLatency(500), 200);
        frozen.resume();
        // Once the server answers, the file plays to its end on the same player.
        EXPECT_TRUE(pumpUntil([&] { return events.ends > 0; }, 10000))
            << (events.errors.empty() ? "no end" : events.errors[0]);
    }
    SinkMonitor monitor;
    events = {};
    player.setFileName(longClip());
    EXPECT_TRUE(monitor.hears(4000, 5000));
}

}  // namespace

namespace {

TEST(GstPlayerLateServer, AServerThatStartsLaterIsUsedAtTheNextFile) {
    fakes::LateSoundServer late("player-");
    if (!late.usable()) GTEST_SKIP() << "no private server";
    VideoWidget surface;
    GstMediaPlayer player(surface, fakes::testPool());
    Recorder events;
    player.setListener(&events);
    player.setFileName(fixture("tone.wav"));
    ASSERT_TRUE(pumpUntil([&] { return events.ends > 0; }, 6000));
    // It played, but could not be heard, and says so.
    EXPECT_NE(surface.message().indexOf("No sound output"), -1) << surface.message().toStdString();
    ASSERT_TRUE(late.arrive());
    SinkMonitor monitor;
    player.setFileName(longClip());
    const bool heard = monitor.hears(4000, 5000);
    late.restore();
    EXPECT_TRUE(heard);
    EXPECT_TRUE(surface.message().isEmpty()) << surface.message().toStdString();
}

}  // namespace
