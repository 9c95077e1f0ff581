#include "platform/pulse/open_sound_devices.h"

#include "platform/alsa/alsa_sound_devices.h"
#include "platform/pulse/pulse_sound_devices.h"

namespace platform {
namespace {

class NoSoundDevices : public SoundDevices {
  public:
    int count() override { return 0; }
    std::optional<bool> hasVolumeControl(int) override { return std::nullopt; }
    std::optional<std::uint32_t> readVolume(int) override { return std::nullopt; }
    bool writeVolume(int, std::uint32_t) override { return false; }
};

}  // namespace

std::unique_ptr<SoundDevices> openSoundDevices() {
    if (auto pulse = PulseSoundDevices::connect()) return pulse;
    if (!alsaCards().empty()) return std::make_unique<AlsaSoundDevices>();
    return std::make_unique<NoSoundDevices>();
}

}  // namespace platform
