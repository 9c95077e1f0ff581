#include "presentation/transport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/events.h"
#include "fakes/fakes.h"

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

    // Esc, and the main player's picture of the point handed back comes up.
    void escAndShow() {
        presentation::form3KeyDown(a, model::kKeyEsc);
        t.player.showNow();
        t.scheduler.runAll();
    }
};

TEST_F(EnlargedWindowTest, EscHandsThePositionBack) {
    open("/m/clip.avi", 3.0);
    form3.player->position_ = 47.25;  // the enlarged window played on

    escAndShow();

    EXPECT_FALSE(form3.isOpen());
    EXPECT_EQ(form3.closes, 1);
    EXPECT_EQ(form3.callsAtClose.back(), "pause");
    EXPECT_EQ(t.player.calls, (Calls{"setPosition 47.250000", "whenShown", "play"}));
}

// The main player is seen again only with its picture of the point handed back; until
// then the enlarged window, paused, shows that point. Esc again meanwhile closes it once.
TEST_F(EnlargedWindowTest, TheWindowStaysUntilTheMainPlayerShowsThePoint) {
    open("/m/clip.avi", 3.0);
    form3.player->position_ = 47.25;
    presentation::form3KeyDown(a, model::kKeyEsc);
    t.scheduler.runAll();
    EXPECT_TRUE(form3.isOpen());
    EXPECT_EQ(form3.player->calls.back(), "pause");
    EXPECT_FALSE(t.player.playing);

    presentation::form3KeyDown(a, model::kKeyEsc);
    t.player.showNow();
    t.scheduler.runAll();
    EXPECT_FALSE(form3.isOpen());
    EXPECT_EQ(form3.closes, 1);
    EXPECT_EQ(t.player.calls, (Calls{"setPosition 47.250000", "whenShown", "setPosition 47.250000",
                                     "whenShown", "play"}));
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
