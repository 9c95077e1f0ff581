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

// Short: a retry runs on the window's thread, at a slider change.
constexpr std::chrono::milliseconds kRetryTimeout{300};

// The cards or nothing, until a sound server answers: a server started after the program
// is taken up at the next count(), that is at the next slider change.
class SoundDevicesUntilServer : public SoundDevices {
  public:
    explicit SoundDevicesUntilServer(std::unique_ptr<SoundDevices> fallback)
        : current_(std::move(fallback)) {}
    int count() override {
        if (!server_) {
            if (auto pulse = PulseSoundDevices::connect({}, kRetryTimeout)) {
                current_ = std::move(pulse);
                server_ = true;
            }
        }
        return current_->count();
    }
    std::optional<bool> hasVolumeControl(int device) override {
        return current_->hasVolumeControl(device);
    }
    std::optional<std::uint32_t> readVolume(int device) override {
        return current_->readVolume(device);
    }
    bool writeVolume(int device, std::uint32_t packed) override {
        return current_->writeVolume(device, packed);
    }

  private:
    std::unique_ptr<SoundDevices> current_;
    bool server_ = false;
};

}  // namespace

std::unique_ptr<SoundDevices> openSoundDevices() {
    if (auto pulse = PulseSoundDevices::connect()) return pulse;
    std::unique_ptr<SoundDevices> fallback;
    if (!alsaCards().empty())
        fallback = std::make_unique<AlsaSoundDevices>();
    else
        fallback = std::make_unique<NoSoundDevices>();
    return std::make_unique<SoundDevicesUntilServer>(std::move(fallback));
}

}  // namespace platform
