#include "playback/clock_random.h"

#include <random>

namespace playback {

float ClockRandom::next() {
    const std::uint64_t n = counter_++;
    std::seed_seq seed{clock_.tickCount(), static_cast<std::uint32_t>(n),
                       static_cast<std::uint32_t>(n >> 32)};
    std::mt19937 generator(seed);
    // 24 bits fill a float's mantissa exactly, so the largest value is 1 - 2^-24.
    return static_cast<float>(generator() >> 8) * 0x1p-24f;
}

}  // namespace playback
