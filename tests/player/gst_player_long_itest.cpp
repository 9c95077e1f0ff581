// The real player over GStreamer on longer clips: hand-overs, seeks while paused, standing
// by, the picture buffers, and no element left behind.
#include "player/gst_player_fixture.h"

namespace {

using namespace gst_player_tests;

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

using namespace gst_player_tests;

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
