// When a file that should be moving is stuck. One that has played stalls once its
// position has stood still for the playing bound; one still opening, only once nothing
// more of it has been read for the (longer) opening bound: a disk spinning up or a slow
// share delivers its first bytes late, but it delivers them. Until its first block an
// opening file counts from its open, whatever held the engine meanwhile: a file system
// that stopped answering holds the engine's open itself, for good. Times are milliseconds
// of one steady clock, passed in.
#pragma once

#include <cstdint>

namespace player {

class StallWatch {
  public:
    enum class Phase { Off, Opening, Playing };

    StallWatch(std::int64_t playingBoundMs, std::int64_t openingBoundMs)
        : playingBoundMs_(playingBoundMs), openingBoundMs_(openingBoundMs) {}

    // A new state, or a seek: what was seen before counts no more.
    void restart(Phase phase, std::int64_t now);
    // Held up by something other than the file (a state change under way): wait on. Not
    // for a file still opening that has given nothing yet.
    void excuse(std::int64_t now);
    // The file was last read at `at` (any time, also from before the restart).
    void read(std::int64_t at);
    // One look at the position; whether the file now counts as stalled.
    bool stalled(double position, std::int64_t now);
    // Opening, and not a block of the file has come since.
    bool nothingRead() const { return phase_ == Phase::Opening && !anyRead_; }

  private:
    std::int64_t playingBoundMs_;
    std::int64_t openingBoundMs_;
    Phase phase_ = Phase::Off;
    double lastPosition_ = -1;
    std::int64_t since_ = 0;  // of the last progress
    std::int64_t restarted_ = 0;
    bool anyRead_ = false;
};

}  // namespace player
