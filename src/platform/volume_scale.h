// Conversions between the packed volume's 16-bit channel levels and the units of the
// sound server and of mixer elements. Pure arithmetic, so it is checked without a device.
#pragma once

#include <cstdint>

namespace platform {

constexpr std::uint32_t packVolume(std::uint16_t left, std::uint16_t right) {
    return static_cast<std::uint32_t>(left) | (static_cast<std::uint32_t>(right) << 16);
}
constexpr std::uint16_t leftLevel(std::uint32_t packed) {
    return static_cast<std::uint16_t>(packed & 0xFFFFu);
}
constexpr std::uint16_t rightLevel(std::uint32_t packed) {
    return static_cast<std::uint16_t>(packed >> 16);
}

// The server's volume unit: 0 is silence, 65536 is 100 % (its "normal" volume).
constexpr std::uint32_t kServerVolumeNorm = 0x10000u;

// Level 0..65535 to server volume, rounded; 65535 becomes 100 %.
std::uint32_t levelToServerVolume(std::uint16_t level);
// Server volume to level, rounded; anything above 100 % reads as 65535. Inverts
// levelToServerVolume exactly.
std::uint16_t serverVolumeToLevel(std::uint32_t volume);

// A mixer element's value in [min, max] to a level, rounded; values outside the range are
// clamped, and an empty range reads as 0.
std::uint16_t mixerValueToLevel(long value, long min, long max);
// A level to the nearest value in [min, max]. For every range of at most 65536 values,
// mixerValueToLevel followed by this gives back the original value.
long levelToMixerValue(std::uint16_t level, long min, long max);

}  // namespace platform
