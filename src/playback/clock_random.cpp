#include "playback/clock_random.h"

#include <random>

namespace playback {
namespace {

// SplitMix64's finaliser: neighbouring inputs give unrelated seeds.
std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

float ClockRandom::next() {
    // The counter keeps two reseeds within one clock tick apart.
    const std::uint64_t tick = clock_.tickCount();
    std::mt19937_64 generator(mix((tick << 32) ^ mix(counter_++)));
    // 24 bits fill a float's mantissa exactly, so the largest value is 1 - 2^-24.
    float value;
    do {
        value = static_cast<float>(generator() >> 40) * 0x1p-24f;
    } while (value == last_);  // two seeds may still meet in 24 bits
    last_ = value;
    return value;
}

}  // namespace playback
