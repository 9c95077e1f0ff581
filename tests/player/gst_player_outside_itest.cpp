// The real player over GStreamer against the outside world: files that are no regular
// files, slow or dead mounts, a sound server that hangs or starts late.
#include "player/gst_player_fixture.h"

namespace {

using namespace gst_player_tests;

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

using namespace gst_player_tests;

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

using namespace gst_player_tests;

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
