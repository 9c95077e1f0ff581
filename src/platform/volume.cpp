/*
 * Both calls pick the device afresh, starting with count(), since indexes may refer to the list it
 * takes; a failed read gives 0, just as silence does.
 */
#include "platform/sound_devices.h"

namespace platform {
namespace {

// The first device whose capability query succeeds and reports volume control.
std::optional<int> firstWithVolume(SoundDevices& devices) {
    const int n = devices.count();
    for (int i = 0; i < n; ++i) {
        const std::optional<bool> caps = devices.hasVolumeControl(i);
        // Answers of nullopt, false, true for devices 0 to 2 give 2.
        if (caps && *caps) return i;
    }
    return std::nullopt;
}

}  // namespace

std::uint32_t GetVolume(SoundDevices& devices) {
    const std::optional<int> device = firstWithVolume(devices);
    if (!device) return 0;
    return devices.readVolume(*device).value_or(0);
}

void SetVolume(SoundDevices& devices, std::uint32_t packed) {
    if (const std::optional<int> device = firstWithVolume(devices)) {
        (void)devices.writeVolume(*device, packed);
    }
}

}  // namespace platform
