// The computer's sound output devices, as the volume routines see them.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

class SoundDevices {
  public:
    virtual ~SoundDevices() = default;
    virtual int count() = 0;
    // Capability query for device i: nullopt when the query fails, else whether the
    // device supports volume control.
    virtual std::optional<bool> hasVolumeControl(int device) = 0;
    // Packed volume (left in the low 16 bits, right in the high 16 bits); nullopt on failure.
    virtual std::optional<std::uint32_t> readVolume(int device) = 0;
    // Writes a packed volume; returns false on failure.
    virtual bool writeVolume(int device, std::uint32_t packed) = 0;
};

// The packed volume of the first device with volume control, or 0.
std::uint32_t GetVolume(SoundDevices& devices);
// Writes the packed volume to the first device with volume control, if any.
void SetVolume(SoundDevices& devices, std::uint32_t packed);

}  // namespace platform
