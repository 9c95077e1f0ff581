#include "presentation/transport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/events.h"
#include "fakes/fakes.h"
#include "presentation/hand_back.h"

namespace {

using model::labelControl;
using Calls = std::vector<std::string>;

constexpr const char* kRestart = "ReStart >Double Crick!";

class TransportTest : public ::testing::Test {
  protected:
    fakes::TestApp t;
    model::ProgramState& a = t.app;
    fakes::FakePlayer& player = t.player;

    void load(const std::string& name) {
        player.name_ = name;
        player.calls.clear();
    }
    const std::string& pauseCaption() { return a.form1.caption(labelControl(45)); }
};

TEST_F(TransportTest, NothingLoadedGuardedButtonsDoNothing) {
    app::onClick(a, t.playback, labelControl(45));
    app::onDblClick(a, t.playback, labelControl(45));
    for (int n = 21; n <= 24; ++n) app::onClick(a, t.playback, labelControl(n));
    app::onClick(a, t.playback, labelControl(53));
    EXPECT_TRUE(player.calls.empty());
    EXPECT_EQ(pauseCaption(), "Pause");
    EXPECT_EQ(t.form3.created, 0);

    app::onClick(a, t.playback, labelControl(25));  // the control panel needs nothing loaded
    EXPECT_EQ(player.calls, (Calls{"setControlPanel true"}));
    app::onClick(a, t.playback, labelControl(25));
    EXPECT_FALSE(player.controlPanel());
}

TEST_F(TransportTest, StopAssignsItsCaptionAndClearsStateTexts) {
    load("/m/a.mpg");
    a.setMode(model::Mode::Channel);
    a.setNowPlaying("/m/a.mpg");
    a.setIndicator(true);
    a.setChannelMarker(3);

    app::onClick(a, t.playback, labelControl(35));

    EXPECT_EQ(player.calls, (Calls{"setFileName Stop"}));
    EXPECT_EQ(a.mode(), model::Mode::None);
    EXPECT_EQ(a.form1.caption(labelControl(43)), "");
    EXPECT_EQ(a.form1.caption(labelControl(26)), "");
    EXPECT_FALSE(a.form1.visible(labelControl(42)));
    EXPECT_EQ(a.channelMarker(), 3);
}

TEST_F(TransportTest, AfterStopTheIdlePlayerStillCountsAsLoaded) {
    app::onClick(a, t.playback, labelControl(35));
    player.calls.clear();

    app::onClick(a, t.playback, labelControl(45));
    EXPECT_EQ(pauseCaption(), kRestart);
    for (int n = 21; n <= 24; ++n) app::onClick(a, t.playback, labelControl(n));
    EXPECT_EQ(player.calls, (Calls{"pause", "setDisplaySize 1", "setDisplaySize 0",
                                   "setDisplaySize 2", "setDisplaySize 3"}));
}

TEST_F(TransportTest, PauseClickThenDoubleClick) {
    load("/m/a.mpg");
    app::onClick(a, t.playback, labelControl(45));
    EXPECT_EQ(pauseCaption(), kRestart);
    EXPECT_FALSE(player.playing);

    // A double-click arrives as a click and then a double-click.
    app::onClick(a, t.playback, labelControl(45));
    app::onDblClick(a, t.playback, labelControl(45));
    EXPECT_EQ(pauseCaption(), "Pause");
    EXPECT_EQ(player.calls, (Calls{"pause", "pause", "play"}));
}

TEST_F(TransportTest, StopWhilePausedKeepsTheCaption) {
    load("/m/a.mpg");
    app::onClick(a, t.playback, labelControl(45));
    app::onClick(a, t.playback, labelControl(35));
    EXPECT_EQ(pauseCaption(), kRestart);
}

TEST(TransportRefusal, EnlargedWindowAcceptsOnlyTypesItCanPlay) {
    struct Case {
        const char* name;
        bool opens;
    };
    const Case cases[] = {
        {"song.mp3", false}, {"SONG.MP3", false}, {"take3", false}, {"a.wav", false},
        {"A.WAV", false},    {"b.mid", false},    {"B.MID", false}, {"", false},
        {"3", false},        {"a.Wav", true},     {"b.Mid", true},  {"c.avi", true},
        {"d.mpg", true},     {"av", true},        {"x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::TestApp t;
        t.player.name_ = c.name;
        t.player.position_ = 12.5;

        app::onClick(t.app, t.playback, labelControl(53));

        if (!c.opens) {
            EXPECT_EQ(t.form3.created, 0);
            EXPECT_FALSE(t.form3.shown);
            EXPECT_TRUE(t.player.calls.empty());
            continue;
        }
        EXPECT_EQ(t.form3.created, 1);
        EXPECT_TRUE(t.form3.shown);
        // Once its position is read, the main player stands by behind the window.
        EXPECT_EQ(t.player.calls, (Calls{"pause", "standBy"}));
        ASSERT_NE(t.form3.player, nullptr);
        EXPECT_EQ(t.form3.player->calls,
                  (Calls{std::string("setFileName ") + c.name, "setPosition 12.500000", "play"}));
    }
}

// Keeps the enlarged player's calls when the window releases it.
class RecordingForm3 : public fakes::FakeEnlargedWindow {
  public:
    Calls callsAtClose;
    int closes = 0;
    void close() override {
        if (player) callsAtClose = player->calls;
        ++closes;
        FakeEnlargedWindow::close();
    }
};

class EnlargedWindowTest : public ::testing::Test {
  protected:
    fakes::TestApp t;
    RecordingForm3 form3;
    model::ProgramState a{t.services({.form3 = &form3}), t.dir.path()};

    void open(const std::string& name, double position) {
        t.player.name_ = name;
        t.player.position_ = position;
        app::onClick(a, t.playback, labelControl(53));
        ASSERT_TRUE(form3.isOpen());
        t.player.calls.clear();
    }

    // Esc, the main player's picture of the point handed back comes up, and the enlarged
    // player gets there.
    void escAndShow() {
        const double at = form3.player->position_;
        presentation::form3KeyDown(a, model::kKeyEsc);
        t.player.showNow();
        t.scheduler.runAll();
        form3.player->position_ = at + presentation::kHandBackLeadS;
        t.scheduler.runAll();
    }
};

// While the enlarged window plays, the main player is made ready a little ahead and takes
// over as the enlarged player gets there: nothing is played twice, and the main player is
// not sent to the point again (a second seek would flush what it made ready).
TEST_F(EnlargedWindowTest, EscWhilePlayingTakesOverAheadOfTheEnlargedPlayer) {
    open("/m/clip.avi", 3.0);
    form3.player->position_ = 47.25;  // the enlarged window played on
    form3.player->calls.clear();

    presentation::form3KeyDown(a, model::kKeyEsc);
    EXPECT_EQ(t.player.calls, (Calls{"setPosition 47.500000", "whenShown"}));
    EXPECT_TRUE(form3.player->calls.empty());  // it plays on meanwhile

    t.player.showNow();
    t.scheduler.runAll();  // ready; the enlarged player is not there yet
    ASSERT_EQ(t.scheduler.pending.size(), 1u);
    EXPECT_EQ(t.scheduler.pending[0].ms, 250);
    EXPECT_TRUE(form3.isOpen());

    form3.player->position_ = 47.4995;
    t.scheduler.runAll();
    EXPECT_FALSE(form3.isOpen());
    EXPECT_EQ(form3.closes, 1);
    EXPECT_EQ(form3.callsAtClose, (Calls{"pause"}));
    EXPECT_EQ(t.player.calls, (Calls{"setPosition 47.500000", "whenShown", "play"}));
}

// The main player took longer than the lead: it is aimed again, further ahead; after the
// last try the enlarged player is paused and the main one takes its point.
TEST_F(EnlargedWindowTest, AMainPlayerLateForThePointIsAimedFurtherAhead) {
    open("/m/clip.avi", 3.0);
    form3.player->position_ = 10.0;
    presentation::form3KeyDown(a, model::kKeyEsc);
    form3.player->position_ = 10.3;  // past 10.25
    t.player.showNow();
    t.scheduler.runAll();
    EXPECT_EQ(t.player.calls,
              (Calls{"setPosition 10.250000", "whenShown", "setPosition 10.800000", "whenShown"}));
    for (double at : {11.0, 12.2}) {  // late twice more
        form3.player->position_ = at;
        t.player.showNow();
        t.scheduler.runAll();
    }
    EXPECT_EQ(form3.player->calls.back(), "pause");
    EXPECT_EQ(t.player.calls.back(), "whenShown");
    EXPECT_EQ(t.player.calls[t.player.calls.size() - 2], "setPosition 12.200000");
    EXPECT_TRUE(form3.isOpen());
    t.player.showNow();
    t.scheduler.runAll();
    EXPECT_FALSE(form3.isOpen());
    EXPECT_EQ(t.player.calls.back(), "play");
}

// With the pictures' timing known, the point is the start of a picture (a millisecond into
// it, for the seek), and a picture past the point already up means the main player's would
// be an earlier one: aimed again.
TEST_F(EnlargedWindowTest, ThePointIsAPictureStartAndAPictureBeyondItIsNeverFollowedByIt) {
    open("/m/clip.avi", 3.0);
    form3.player->position_ = 20.01;
    form3.player->picture_ = platform::PictureTime{20.0, 0.04};
    presentation::form3KeyDown(a, model::kKeyEsc);
    EXPECT_EQ(t.player.calls, (Calls{"setPosition 20.281000", "whenShown"}));

    form3.player->picture_ = platform::PictureTime{20.32, 0.04};  // shown early, past it
    form3.player->position_ = 20.27;
    t.player.showNow();
    t.scheduler.runAll();
    EXPECT_TRUE(form3.isOpen());
    EXPECT_EQ(t.player.calls.back(), "whenShown");
    EXPECT_EQ(t.player.calls[t.player.calls.size() - 2], "setPosition 20.801000");
}

// The enlarged player stopped playing before it got there (its end, its own bar): it is
// paused and the main player goes to where it stands.
TEST_F(EnlargedWindowTest, AnEnlargedPlayerThatStopsMeanwhileHandsBackWhereItStands) {
    open("/m/clip.avi", 3.0);
    form3.player->position_ = 5.0;
    presentation::form3KeyDown(a, model::kKeyEsc);
    form3.player->state = platform::PlayState::Stopped;
    form3.player->position_ = 5.1;
    t.player.showNow();
    t.scheduler.runAll();
    EXPECT_EQ(form3.player->calls.back(), "pause");
    EXPECT_EQ(t.player.calls.back(), "whenShown");
    EXPECT_EQ(t.player.calls[t.player.calls.size() - 2], "setPosition 5.100000");
    t.player.showNow();
    t.scheduler.runAll();
    EXPECT_FALSE(form3.isOpen());
    EXPECT_EQ(t.player.calls.back(), "play");
}

// Not playing (or too near its end to aim ahead), the enlarged player is paused and its
// point handed back; the main player is seen again only with its picture of that point,
// until then the enlarged window, paused, shows it. Esc again meanwhile changes nothing.
TEST_F(EnlargedWindowTest, TheWindowStaysUntilTheMainPlayerShowsThePoint) {
    struct Case {
        const char* what;
        platform::PlayState state;
        double length;
    };
    for (const Case& c : {Case{"paused", platform::PlayState::Paused, 0.0},
                          Case{"at its end", platform::PlayState::Stopped, 0.0},
                          Case{"near its end", platform::PlayState::Playing, 47.4}}) {
        SCOPED_TRACE(c.what);
        open("/m/clip.avi", 3.0);
        form3.player->position_ = 47.25;
        form3.player->state = c.state;
        form3.player->length = c.length;
        presentation::form3KeyDown(a, model::kKeyEsc);
        t.scheduler.runAll();
        EXPECT_TRUE(form3.isOpen());
        EXPECT_EQ(form3.player->calls.back(), "pause");
        EXPECT_FALSE(t.player.playing);

        presentation::form3KeyDown(a, model::kKeyEsc);
        t.player.showNow();
        t.scheduler.runAll();
        EXPECT_FALSE(form3.isOpen());
        EXPECT_EQ(t.player.calls, (Calls{"setPosition 47.250000", "whenShown", "play"}));
    }
    EXPECT_EQ(form3.closes, 3);
}

TEST_F(EnlargedWindowTest, OtherKeysAreIgnored) {
    open("/m/clip.avi", 3.0);
    for (int key : {model::kKeyEnter, 32, 65, 0}) presentation::form3KeyDown(a, key);
    EXPECT_TRUE(form3.isOpen());
    EXPECT_TRUE(t.player.calls.empty());
    EXPECT_EQ(form3.player->calls.back(), "play");
}

TEST_F(EnlargedWindowTest, EscWithoutTheWindowDoesNothing) {
    presentation::form3KeyDown(a, model::kKeyEsc);
    EXPECT_EQ(form3.created, 0);
    EXPECT_EQ(form3.closes, 0);
    EXPECT_TRUE(t.player.calls.empty());
}

TEST_F(EnlargedWindowTest, PausedBeforeOpeningPlaysAfterEscAndKeepsTheCaption) {
    t.player.name_ = "/m/clip.mpg";
    app::onClick(a, t.playback, labelControl(45));
    open("/m/clip.mpg", 10.0);
    escAndShow();
    EXPECT_TRUE(t.player.playing);
    EXPECT_EQ(a.form1.caption(labelControl(45)), kRestart);
}

TEST_F(EnlargedWindowTest, OpeningAgainReusesTheOpenWindow) {
    open("/m/clip.mpg", 1.0);
    app::onClick(a, t.playback, labelControl(53));
    EXPECT_EQ(form3.created, 1);
    EXPECT_EQ(form3.player->assigned(), (Calls{"/m/clip.mpg", "/m/clip.mpg"}));
}

}  // namespace
