#include "presentation/hover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "app/events.h"
#include "fakes/fakes.h"

namespace {

using model::Control;
using model::labelControl;
using model::Rgb;

constexpr Control kMute = labelControl(41);  // window rect 808, 320, 85, 17

class HoverTest : public ::testing::Test {
  protected:
    fakes::TestApp t;
    model::ProgramState& a = t.app;
    model::WindowModel& w = a.form1;

    // Places the pointer at a window point, through the default window origin.
    void pointAtWindow(int x, int y) {
        t.pointer.pos = {x + a.windowOrigin.x, y + a.windowOrigin.y};
    }
};

TEST_F(HoverTest, EdgesInsideAndOutside) {
    struct Case {
        const char* what;
        int x, y;
        bool muted;
        Rgb before, after;
    };
    // Mute label: left 808, right 893, top 320, bottom 337.
    const Case cases[] = {
        {"left edge keeps yellow", 808, 328, false, model::kYellow, model::kYellow},
        {"left edge keeps white", 808, 328, false, model::kWhite, model::kWhite},
        {"right edge keeps", 893, 328, false, model::kYellow, model::kYellow},
        {"top edge keeps", 850, 320, false, model::kWhite, model::kWhite},
        {"bottom corner keeps", 893, 337, false, model::kYellow, model::kYellow},
        {"inside", 809, 321, false, model::kWhite, model::kYellow},
        {"left of it", 807, 328, false, model::kYellow, model::kWhite},
        {"right of it", 894, 328, false, model::kYellow, model::kWhite},
        {"above it", 850, 319, false, model::kYellow, model::kWhite},
        {"below it", 850, 338, false, model::kYellow, model::kWhite},
        {"muted inside", 850, 328, true, model::kWhite, model::kRed},
        {"muted on the edge", 808, 328, true, model::kYellow, model::kRed},
        {"muted outside", 850, 338, true, model::kRed, model::kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.player.mute_ = c.muted;
        w.setForeColor(kMute, c.before);
        pointAtWindow(c.x, c.y);
        presentation::hoverPass(a);
        EXPECT_EQ(w.foreColor(kMute), c.after);
    }
    EXPECT_TRUE(t.player.calls.empty());
}

TEST_F(HoverTest, PointerIsMappedIntoTheWindow) {
    ASSERT_EQ(a.windowOrigin.x, -24);
    ASSERT_EQ(a.windowOrigin.y, -26);
    t.pointer.pos = {826, 302};  // window (850, 328): inside "Audio Mute"
    presentation::hoverPass(a);
    EXPECT_EQ(w.foreColor(kMute), model::kYellow);
    EXPECT_EQ(w.foreColor(labelControl(25)), model::kWhite);  // window rect 808, 296, 152, 17
    EXPECT_EQ(w.caption(Control::Command1), "826:302");

    // Only one label is lit; every other button label is outside.
    for (Control c : model::buttonLabels()) {
        if (c != kMute) {
            EXPECT_EQ(w.foreColor(c), model::kWhite) << model::controlName(c);
        }
    }
}

TEST_F(HoverTest, FollowsTheOriginTheWindowLayerSets) {
    a.windowOrigin = {100, 50};
    t.pointer.pos = {100 + 850, 50 + 328};
    presentation::hoverPass(a);
    EXPECT_EQ(w.foreColor(kMute), model::kYellow);
}

TEST_F(HoverTest, CaptionShowsScreenCoordinates) {
    struct Case {
        platform::Point p;
        const char* caption;
    };
    const Case cases[] = {
        {{0, 0}, "0:0"},
        {{512, 384}, "512:384"},
        {{-5, -1200}, "-5:-1200"},
        {{2147483647, -2147483647 - 1}, "2147483647:-2147483648"},
    };
    for (const Case& c : cases) {
        t.pointer.pos = c.p;
        app::onTimer(a);
        EXPECT_EQ(w.caption(Control::Command1), c.caption);
    }
    t.pointer.pos = {7, 8};
    app::onClick(a, t.playback, Control::Command1);  // the button runs the same pass
    EXPECT_EQ(w.caption(Control::Command1), "7:8");
}

TEST_F(HoverTest, LeavesUntestedLabelsAlone) {
    for (int n : {26, 28, 29, 32, 34, 36, 37, 39, 42, 43, 50, 52})
        w.setForeColor(labelControl(n), model::kRed);
    pointAtWindow(0, 0);
    presentation::hoverPass(a);
    for (int n : {26, 28, 29, 32, 34, 36, 37, 39, 42, 43, 50, 52})
        EXPECT_EQ(w.foreColor(labelControl(n)), model::kRed) << n;
}

TEST_F(HoverTest, HiddenLabelsAreRecolouredToo) {
    w.setVisible(labelControl(45), false);
    const model::Rect r = w.rect(labelControl(45));
    pointAtWindow(r.left + 1, r.top + 1);
    presentation::hoverPass(a);
    EXPECT_EQ(w.foreColor(labelControl(45)), model::kYellow);
}

TEST_F(HoverTest, StillPointerMarksNothingDirty) {
    for (bool muted : {false, true}) {
        t.player.mute_ = muted;
        t.pointer.pos = {826, 302};
        presentation::hoverPass(a);
        w.takeDirty();
        presentation::hoverPass(a);
        EXPECT_TRUE(w.dirty().none()) << muted;
    }
}

TEST_F(HoverTest, MovingMarksOnlyTheLabelsThatChange) {
    t.pointer.pos = {826, 302};
    presentation::hoverPass(a);
    w.takeDirty();
    pointAtWindow(850, 304);  // onto "Control Panel Show"
    presentation::hoverPass(a);
    model::WindowModel::DirtySet expected;
    expected.set(model::controlIndex(kMute));
    expected.set(model::controlIndex(labelControl(25)));
    expected.set(model::controlIndex(Control::Command1));
    EXPECT_EQ(w.dirty(), expected);
}

// --- when the pass runs ---

// Drives a HoverWake the way the window does: a timer armed for each step's wake, motion
// and handlers as they come. Time goes in steps of 1 ms; `passes` records when a pass ran.
class WakeSim {
  public:
    presentation::HoverWake wake;
    std::uint32_t now = 5000;
    std::vector<std::uint32_t> passes;
    long wakes = 0;

    void moved() { apply(wake.moved(now)); }
    void handled() { apply(wake.handled(now)); }
    void blind(bool b) {
        wake.setBlind(b);
        handled();
    }
    void advance(int ms) {
        for (int i = 0; i < ms; ++i) {
            ++now;
            if (timerAt_ && *timerAt_ == now) {
                timerAt_.reset();
                ++wakes;
                apply(wake.tick(now));
            }
        }
    }
    bool timerArmed() const { return timerAt_.has_value(); }

  private:
    void apply(presentation::HoverWake::Step s) {
        if (s.runPass) passes.push_back(now);
        if (s.wakeInMs == presentation::HoverWake::kNoWake) {
            timerAt_.reset();
        } else {
            timerAt_ = now + static_cast<std::uint32_t>(std::max(s.wakeInMs, 1));
        }
    }
    std::optional<std::uint32_t> timerAt_;
};

bool passWithin(const std::vector<std::uint32_t>& passes, std::uint32_t from, int ms) {
    return std::any_of(passes.begin(), passes.end(),
                       [&](std::uint32_t p) { return p - from <= static_cast<std::uint32_t>(ms); });
}

TEST(HoverWakeTest, StillPointerSleepsAfterTheLinger) {
    WakeSim s;
    s.handled();  // start-up's last handler
    ASSERT_EQ(s.passes.size(), 1u);
    s.advance(presentation::HoverWake::kLingerMs + 20);
    EXPECT_FALSE(s.timerArmed());
    const long wakes = s.wakes;
    const std::size_t passes = s.passes.size();
    s.advance(60'000);
    EXPECT_EQ(s.wakes, wakes);
    EXPECT_EQ(s.passes.size(), passes);
}

TEST(HoverWakeTest, EveryMoveIsSeenWithinAPeriodAndPassesAreAPeriodApart) {
    // Moves at uneven spacings, from a burst (1 ms) to a pause past the linger.
    const int gaps[] = {1, 1, 3, 7, 9, 10, 11, 2, 25, 4, 4, 4, 150, 1, 19, 400, 6};
    WakeSim s;
    s.advance(1000);
    std::vector<std::uint32_t> moves;
    for (int gap : gaps) {
        s.advance(gap);
        moves.push_back(s.now);
        s.moved();
    }
    s.advance(200);
    for (std::uint32_t m : moves)
        EXPECT_TRUE(passWithin(s.passes, m, presentation::HoverWake::kPeriodMs)) << "move at " << m;
    for (std::size_t i = 1; i < s.passes.size(); ++i)
        EXPECT_GE(s.passes[i] - s.passes[i - 1], std::uint32_t{presentation::HoverWake::kPeriodMs});
    EXPECT_FALSE(s.timerArmed());
}

TEST(HoverWakeTest, AHandlerRunsAPassAtOnceOrWithinAPeriod) {
    WakeSim s;
    s.advance(1000);
    s.handled();
    EXPECT_EQ(s.passes.back(), s.now);
    s.advance(4);
    const std::uint32_t second = s.now;
    s.handled();  // too soon for another pass: it is owed
    s.advance(presentation::HoverWake::kPeriodMs);
    EXPECT_TRUE(passWithin(s.passes, second + 1, presentation::HoverWake::kPeriodMs));
}

TEST(HoverWakeTest, BlindWindowPollsEveryPeriodUntilItSeesAgain) {
    WakeSim s;
    s.advance(1000);
    s.blind(true);  // a message box, the enlarged window, the pointer elsewhere
    s.passes.clear();
    s.advance(10'000);
    // A steady poll: a pass every period, all the time.
    EXPECT_GE(s.passes.size(), 999u);
    for (std::size_t i = 1; i < s.passes.size(); ++i)
        EXPECT_EQ(s.passes[i] - s.passes[i - 1], std::uint32_t{presentation::HoverWake::kPeriodMs});

    s.blind(false);
    s.advance(presentation::HoverWake::kLingerMs + 20);
    EXPECT_FALSE(s.timerArmed());
}

TEST(HoverWakeTest, SurvivesTheClockWrapping) {
    WakeSim s;
    s.now = 0xFFFFFFFFu - 3;
    s.moved();
    ASSERT_EQ(s.passes.size(), 1u);
    s.advance(2);
    s.moved();  // owed across the wrap
    s.advance(presentation::HoverWake::kPeriodMs + presentation::HoverWake::kLingerMs + 20);
    EXPECT_TRUE(passWithin(s.passes, s.passes[0] + 1, presentation::HoverWake::kPeriodMs));
    EXPECT_FALSE(s.timerArmed());
}

}  // namespace
