// The real player over GStreamer: queues handed over without a gap, and the main player
// heard again after the enlarged one.
#include "player/gst_player_fixture.h"

namespace {

using namespace gst_player_tests;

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

// The pool's answers on one file come late, as from a file system slow to answer.
class LaggingPool : public platform::BlockingPool {
  public:
    void submit(Request request) override {
        if (request.what == slow) {
            request.done = [done = std::move(request.done), lag = lagMs](bool ran) {
                QTimer::singleShot(lag, [done, ran] { done(ran); });
            };
        }
        fakes::testPool().submit(std::move(request));
    }
    std::string slow;
    int lagMs = 0;
};

// A file shorter than what the engine reads ahead is read whole as it starts, before the
// pool has looked at the next one: the engine still goes on to it without a stop.
TEST_F(GaplessTest, AShortFileGoesOnBeforeThePoolHasLookedAtTheNext) {
    const auto files = tones({0.5, 0.7});
    if (files.empty()) GTEST_SKIP() << "ffmpeg cannot make the tones";
    static LaggingPool pool;  // outlives the fixture's player
    pool.slow = files[1];
    pool.lagMs = 1500;
    player = std::make_unique<GstMediaPlayer>(*widget, pool, "fakesink sync=true");
    queue.player = queue.engine = player.get();
    player->setListener(&queue);
    queue.entries = files;
    queue.start(0);
    ASSERT_TRUE(waitForEnds(2, 6000)) << queue.ends << " ends";
    EXPECT_TRUE(queue.errors.empty());
    EXPECT_EQ(queue.endStates,
              (std::vector<PlayerState>{PlayerState::Playing, PlayerState::Ended}));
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

using namespace gst_player_tests;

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
