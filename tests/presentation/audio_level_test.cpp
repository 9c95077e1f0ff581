#include "presentation/audio_level.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "app/events.h"
#include "fakes/fakes.h"

namespace {

using model::Control;
using model::labelControl;

TEST(Mute, ClickTogglesTheFlagAndColoursTheLabel) {
    fakes::TestApp t;  // nothing loaded: mute acts all the same
    app::onClick(t.app, t.playback, labelControl(41));
    EXPECT_TRUE(t.player.mute());
    EXPECT_EQ(t.app.form1.foreColor(labelControl(41)), model::kRed);

    app::onClick(t.app, t.playback, labelControl(41));
    EXPECT_FALSE(t.player.mute());
    EXPECT_EQ(t.app.form1.foreColor(labelControl(41)), model::kWhite);
}

TEST(Mute, UnmutingAPlayerMutedElsewhereTurnsWhite) {
    fakes::TestApp t;
    t.player.mute_ = true;
    t.app.form1.setForeColor(labelControl(41), model::kYellow);
    app::onClick(t.app, t.playback, labelControl(41));
    EXPECT_FALSE(t.player.mute());
    EXPECT_EQ(t.app.form1.foreColor(labelControl(41)), model::kWhite);
}

TEST(Level, ClickOpensAndDoubleClickCloses) {
    fakes::TestApp t;
    app::onClick(t.app, t.playback, labelControl(51));
    EXPECT_TRUE(t.app.form1.visible(Control::HScroll1));
    EXPECT_EQ(t.app.form1.caption(labelControl(52)), "on");

    app::onClick(t.app, t.playback, labelControl(51));
    app::onDblClick(t.app, t.playback, labelControl(51));
    EXPECT_FALSE(t.app.form1.visible(Control::HScroll1));
    EXPECT_EQ(t.app.form1.caption(labelControl(52)), "off");
}

TEST(Slider, WritesTheLevelToBothChannels) {
    struct Case {
        int value;
        const char* text;
        std::uint32_t packed;
    };
    const Case cases[] = {
        {-32768, "0", 0u},         {32767, "65535", 0xFFFFFFFFu},
        {0, "32768", 0x80008000u}, {-90, "32678", 32678u * 65537u},
        {1, "32769", 0x80018001u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        fakes::TestApp t;
        t.sound.devices.resize(1);
        t.app.form1.setValueQuietly(Control::HScroll1, c.value);
        presentation::sliderChange(t.app);
        EXPECT_EQ(t.app.form1.caption(Control::Text2), c.text);
        EXPECT_EQ(t.sound.devices[0].volume, c.packed);
        EXPECT_EQ(t.sound.devices[0].writes, 1);
        EXPECT_TRUE(t.messages.shown.empty());
    }
}

TEST(Slider, OnlyTheFirstDeviceWithVolumeControlIsWritten) {
    fakes::TestApp t;
    t.sound.devices.resize(3);
    t.sound.devices[0].volumeControl = false;
    t.app.setSliderValue(-90);
    EXPECT_EQ(t.sound.devices[0].writes, 0);
    EXPECT_EQ(t.sound.devices[1].writes, 1);
    EXPECT_EQ(t.sound.devices[1].volume, 32678u * 65537u);
    EXPECT_EQ(t.sound.devices[2].writes, 0);
}

TEST(Slider, WithoutADeviceOnlyTheTextChanges) {
    fakes::TestApp t;
    t.app.form1.takeDirty();
    t.app.setSliderValue(100);
    EXPECT_EQ(t.app.form1.caption(Control::Text2), "32868");
    model::WindowModel::DirtySet expected;
    expected.set(model::controlIndex(Control::HScroll1));
    expected.set(model::controlIndex(Control::Text2));
    EXPECT_EQ(t.app.form1.dirty(), expected);
    EXPECT_TRUE(t.messages.shown.empty());
}

TEST(Slider, ChangeIsRaisedOnlyWhenTheValueChanges) {
    fakes::TestApp t;
    t.sound.devices.resize(1);
    t.app.setSliderValue(0);  // already 0: no Change
    EXPECT_EQ(t.sound.devices[0].writes, 0);
    EXPECT_EQ(t.app.form1.caption(Control::Text2), "32678");  // as designed

    t.app.setSliderValue(5);
    t.app.setSliderValue(5);
    app::onSliderChange(t.app, 5);
    EXPECT_EQ(t.sound.devices[0].writes, 1);
    app::onSliderChange(t.app, 6);
    EXPECT_EQ(t.sound.devices[0].writes, 2);
    EXPECT_EQ(t.sound.devices[0].volume, 32774u * 65537u);
}

TEST(Slider, ALevelOutsideTheRangeIsRefusedWithTheMessage) {
    // Only a value set by the program can leave the slider's range.
    for (int value : {32768, -32769, 2147483647, -2147483647 - 1}) {
        SCOPED_TRACE(value);
        fakes::TestApp t;
        t.sound.devices.resize(1);
        t.app.setSliderValue(value);
        ASSERT_EQ(t.messages.shown.size(), 1u);
        EXPECT_EQ(t.messages.shown[0].text, "0 ～ 65535 までの範囲の値を入力してよぉ (ToT)");
        EXPECT_EQ(t.messages.shown[0].title, "channel-player");
        EXPECT_EQ(t.sound.devices[0].writes, 0);
        EXPECT_EQ(t.app.form1.caption(Control::Text2), std::to_string(std::int64_t{value} + 32768));
    }
}

}  // namespace
