#include "ui/audio_level.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "model/program_state.h"
#include "platform/sound_devices.h"
#include "player/media_player.h"

namespace ui {

const std::string kLevelMessage = "0 ～ 65535 までの範囲の値を入力してよぉ (ToT)";
// The message box carries the program's own name as its title.
const std::string kLevelTitle = "channel-player";

namespace {

constexpr std::string_view kFlagOn = "on";
constexpr std::string_view kFlagOff = "off";

}  // namespace

void muteClick(app::ProgramState& a) {
    player::MediaPlayer& p = a.svc.player;
    const bool muting = !p.mute();
    p.setMute(muting);
    a.form1.setForeColor(app::labelControl(41), muting ? app::kRed : app::kWhite);
}

void levelClick(app::ProgramState& a) {
    a.form1.setVisible(app::Control::HScroll1, true);
    a.form1.setCaption(app::labelControl(52), kFlagOn);
}

void levelDblClick(app::ProgramState& a) {
    a.form1.setVisible(app::Control::HScroll1, false);
    a.form1.setCaption(app::labelControl(52), kFlagOff);
}

void sliderChange(app::ProgramState& a) {
    // Wide enough that a value set by the program past the slider's range cannot overflow.
    const long long level = static_cast<long long>(a.form1.value(app::Control::HScroll1)) + 32768;
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, level);
    (void)ec;  // 24 characters hold any long long
    a.form1.setCaption(app::Control::Text2,
                       std::string_view(buf, static_cast<std::size_t>(end - buf)));

    const long long readBack = app::leadingNumber(a.form1.caption(app::Control::Text2));
    if (readBack < 0 || readBack > 0xFFFF) {
        a.svc.messages.show(kLevelMessage, kLevelTitle);
        return;
    }
    // The same level on both channels: left in the low half, right in the high half.
    const auto half = static_cast<std::uint32_t>(readBack);
    platform::SetVolume(a.svc.sound, (half << 16) | half);
}

}  // namespace ui
