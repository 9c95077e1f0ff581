/*
 * Rescales volumes with integer arithmetic, adding half the divisor before dividing so that
 * results round to nearest. One pair of functions maps 16-bit levels to and from server units, the
 * other to and from a mixer's own range, where very wide ranges go through long double.
 */
#include "platform/volume_scale.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr std::uint64_t kLevelMax = 0xFFFFu;
// Beyond this span (value - min) * 65535 no longer fits in 64 bits; such ranges do not occur
// on real mixers but must not overflow.
constexpr std::uint64_t kExactSpan = std::uint64_t{1} << 47;

// Unsigned subtraction gives the right distance even from the lowest long to the highest, where
// signed would overflow; callers first rule out max < min.
std::uint64_t span(long min, long max) {
    return static_cast<std::uint64_t>(max) - static_cast<std::uint64_t>(min);
}

}  // namespace

std::uint32_t levelToServerVolume(std::uint16_t level) {
    // 65535 is odd, so no quotient lies exactly halfway: rounding is unambiguous.
    return static_cast<std::uint32_t>((level * std::uint64_t{kServerVolumeNorm} + kLevelMax / 2) /
                                      kLevelMax);
}

std::uint16_t serverVolumeToLevel(std::uint32_t volume) {
    if (volume >= kServerVolumeNorm) return static_cast<std::uint16_t>(kLevelMax);
    // Level 32768 goes out as 32769, and (32769 * 65535 + 32768) / 65536 gives 32768 again.
    return static_cast<std::uint16_t>((volume * kLevelMax + kServerVolumeNorm / 2) /
                                      kServerVolumeNorm);
}

std::uint16_t mixerValueToLevel(long value, long min, long max) {
    if (max <= min) return 0;
    value = std::clamp(value, min, max);
    const std::uint64_t range = span(min, max);
    const std::uint64_t offset = span(min, value);
    if (range < kExactSpan) {
        return static_cast<std::uint16_t>((offset * kLevelMax + range / 2) / range);
    }
    const long double scaled = std::round(static_cast<long double>(offset) * kLevelMax / range);
    return static_cast<std::uint16_t>(std::min(scaled, static_cast<long double>(kLevelMax)));
}

long levelToMixerValue(std::uint16_t level, long min, long max) {
    if (max <= min) return min;
    const std::uint64_t range = span(min, max);
    std::uint64_t offset;
    if (range < kExactSpan) {
        offset = (level * range + kLevelMax / 2) / kLevelMax;
    } else {
        const long double scaled = std::round(static_cast<long double>(level) * range / kLevelMax);
        // A range near 2^64 may round up as a long double, and casting that back would be
        // undefined.
        offset =
            scaled >= static_cast<long double>(range) ? range : static_cast<std::uint64_t>(scaled);
    }
    // Unsigned addition wraps correctly for a negative min: -10 plus offset 5 gives -5.
    return static_cast<long>(static_cast<std::uint64_t>(min) + offset);
}

}  // namespace platform
