// The real player over GStreamer: files played, paused, sought, stopped and refused.
#include "player/gst_player_fixture.h"

namespace {

using namespace gst_player_tests;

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

}  // namespace
