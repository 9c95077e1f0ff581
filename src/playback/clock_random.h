// The production random source: a fresh generator for every value, seeded from the
// clock and a counter, so that values drawn within one clock tick still differ.
#pragma once

#include <cstdint>

#include "platform/services.h"

namespace playback {

class ClockRandom : public platform::Random {
  public:
    explicit ClockRandom(const platform::Clock& clock) : clock_(clock) {}
    // Uniform in [0, 1); never 1.0f, and never the value just returned.
    float next() override;

  private:
    const platform::Clock& clock_;
    std::uint64_t counter_ = 0;
    float last_ = -1.0f;
};

}  // namespace playback
