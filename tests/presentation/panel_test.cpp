#include "presentation/panel.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/events.h"
#include "fakes/fakes.h"

namespace {

using model::Control;
using model::labelControl;

// Every control the panel walk touches, HScroll1 and Label52 aside (they have rules).
std::vector<Control> panelControls() {
    std::vector<Control> out{Control::Text1, Control::File1, Control::File2, Control::Drive1,
                             Control::Dir1};
    for (int n = 1; n <= 8; ++n) out.push_back(model::checkBoxControl(n));
    for (int n = 1; n <= 53; ++n)
        if (n != 52) out.push_back(labelControl(n));
    return out;
}

constexpr Control kUntouched[] = {Control::MediaPlayer1, Control::Command1, Control::Text2,
                                  Control::Timer1};

class PanelTest : public ::testing::Test {
  protected:
    fakes::TestApp t;
    model::ProgramState& a = t.app;
    model::WindowModel& w = a.form1;

    void expectPanel(bool shown) {
        for (Control c : panelControls()) EXPECT_EQ(w.visible(c), shown) << model::controlName(c);
        EXPECT_FALSE(w.visible(labelControl(52)));
    }
};

TEST_F(PanelTest, EnterAndClickHideEscAndDoubleClickShow) {
    w.setVisible(Control::Text2, false);    // as start-up leaves it
    w.setVisible(labelControl(42), false);  // after Stop
    a.setNowPlaying("");

    app::onKeyDown(a, model::kKeyEnter);
    expectPanel(false);
    EXPECT_FALSE(w.visible(Control::HScroll1));

    app::onKeyDown(a, model::kKeyEsc);
    expectPanel(true);  // the indicator too, beside an empty now-playing line
    EXPECT_FALSE(w.visible(Control::HScroll1));

    app::onFormClick(a);
    expectPanel(false);
    // A double-click is a click then a double-click: the panel ends up shown.
    app::onFormClick(a);
    app::onFormDblClick(a);
    expectPanel(true);

    EXPECT_TRUE(w.visible(Control::MediaPlayer1));
    EXPECT_TRUE(w.visible(Control::Command1));
    EXPECT_FALSE(w.visible(Control::Text2));
}

TEST_F(PanelTest, OtherKeysDoNothing) {
    w.takeDirty();
    for (int key : {0, 9, 32, 65, 112}) app::onKeyDown(a, key);
    EXPECT_TRUE(w.dirty().none());
}

TEST_F(PanelTest, NeverTouchesThePlayerButtonLevelBoxOrTimer) {
    for (bool visible : {true, false}) {
        for (Control c : kUntouched) w.setVisible(c, visible);
        w.takeDirty();
        presentation::hidePanel(a);
        presentation::showPanel(a);
        for (Control c : kUntouched) {
            EXPECT_EQ(w.visible(c), visible) << model::controlName(c);
            EXPECT_FALSE(w.dirty().test(model::controlIndex(c))) << model::controlName(c);
        }
    }
}

TEST_F(PanelTest, SliderComesBackOnlyIfLeftOpen) {
    app::onClick(a, t.playback, labelControl(51));  // open: flag "on"
    presentation::hidePanel(a);
    EXPECT_FALSE(w.visible(Control::HScroll1));
    EXPECT_EQ(w.caption(labelControl(52)), "on");
    presentation::showPanel(a);
    EXPECT_TRUE(w.visible(Control::HScroll1));
    EXPECT_FALSE(w.visible(labelControl(52)));

    app::onDblClick(a, t.playback, labelControl(51));  // closed: flag "off"
    presentation::hidePanel(a);
    presentation::showPanel(a);
    EXPECT_FALSE(w.visible(Control::HScroll1));
}

TEST_F(PanelTest, FlagIsComparedExactly) {
    for (const char* flag : {"On", "on ", "ON", ""}) {
        w.setCaption(labelControl(52), flag);
        presentation::hidePanel(a);
        presentation::showPanel(a);
        EXPECT_FALSE(w.visible(Control::HScroll1)) << '"' << flag << '"';
    }
}

TEST_F(PanelTest, ShowPaintsAudioMuteRedOnlyWhileMuted) {
    w.setForeColor(labelControl(41), model::kYellow);
    presentation::showPanel(a);
    EXPECT_EQ(w.foreColor(labelControl(41)), model::kYellow);
    presentation::hidePanel(a);
    EXPECT_EQ(w.foreColor(labelControl(41)), model::kYellow);

    t.player.mute_ = true;
    presentation::hidePanel(a);
    EXPECT_EQ(w.foreColor(labelControl(41)), model::kYellow);
    presentation::showPanel(a);  // also on a panel already shown
    presentation::showPanel(a);
    EXPECT_EQ(w.foreColor(labelControl(41)), model::kRed);
    EXPECT_TRUE(t.player.calls.empty());
}

TEST_F(PanelTest, CaptionsAndStateTextsSurvive) {
    a.setMode(model::Mode::Shuffle);
    a.setNowPlaying("/m/a.mpg");
    a.setChannelMarker(7);
    w.setCaption(labelControl(3), "/m/c.avi");
    presentation::hidePanel(a);
    presentation::showPanel(a);
    EXPECT_EQ(w.caption(labelControl(43)), "Shuffle Playing Mode");
    EXPECT_EQ(w.caption(labelControl(26)), "/m/a.mpg");
    EXPECT_EQ(w.caption(labelControl(50)), "ch.7");
    EXPECT_EQ(w.caption(labelControl(3)), "/m/c.avi");
}

}  // namespace
