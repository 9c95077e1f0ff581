#include "player/stall_watch.h"

#include <algorithm>
#include <cmath>

namespace player {

void StallWatch::restart(Phase phase, std::int64_t now) {
    phase_ = phase;
    lastPosition_ = -1;
    since_ = now;
    restarted_ = now;
    anyRead_ = false;
}

void StallWatch::excuse(std::int64_t now) {
    if (!nothingRead()) since_ = std::max(since_, now);
}

void StallWatch::read(std::int64_t at) {
    // Reading is progress only while opening: a file that plays moves, and one that
    // spins reads on without moving.
    if (phase_ != Phase::Opening || at <= restarted_) return;
    anyRead_ = true;
    since_ = std::max(since_, at);
}

bool StallWatch::stalled(double position, std::int64_t now) {
    if (phase_ == Phase::Off) return false;
    if (std::abs(position - lastPosition_) > 0.001) {
        lastPosition_ = position;
        if (!nothingRead()) since_ = std::max(since_, now);
        return false;
    }
    const std::int64_t bound = phase_ == Phase::Opening ? openingBoundMs_ : playingBoundMs_;
    return now - since_ >= bound;
}

}  // namespace player
