#include "presentation/audio_level.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "model/program_state.h"
#include "platform/media_player.h"
#include "platform/sound_devices.h"

namespace presentation {

const std::string kLevelMessage = "0 ～ 65535 までの範囲の値を入力してよぉ (ToT)";
// The message box carries the program's own name as its title.
const std::string kLevelTitle = "channel-player";

namespace {

constexpr std::string_view kFlagOn = "on";
constexpr std::string_view kFlagOff = "off";

}  // namespace

void muteClick(model::ProgramState& a) {
    platform::MediaPlayer& p = a.svc.player;
    const bool muting = !p.mute();
    p.setMute(muting);
    a.form1.setForeColor(model::labelControl(41), muting ? model::kRed : model::kWhite);
}

void levelClick(model::ProgramState& a) {
    a.form1.setVisible(model::Control::HScroll1, true);
    a.form1.setCaption(model::labelControl(52), kFlagOn);
}

void levelDblClick(model::ProgramState& a) {
    a.form1.setVisible(model::Control::HScroll1, false);
    a.form1.setCaption(model::labelControl(52), kFlagOff);
}

void sliderChange(model::ProgramState& a) {
    // Wide enough that a value set by the program past the slider's range cannot overflow.
    const long long level = static_cast<long long>(a.form1.value(model::Control::HScroll1)) + 32768;
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, level);
    (void)ec;  // 24 characters hold any long long
    a.form1.setCaption(model::Control::Text2,
                       std::string_view(buf, static_cast<std::size_t>(end - buf)));

    const long long readBack = model::leadingNumber(a.form1.caption(model::Control::Text2));
    if (readBack < 0 || readBack > 0xFFFF) {
        a.svc.messages.show(kLevelMessage, kLevelTitle);
        return;
    }
    // The same level on both channels: left in the low half, right in the high half.
    const auto half = static_cast<std::uint32_t>(readBack);
    platform::SetVolume(a.svc.sound, (half << 16) | half);
}

}  // namespace presentation
