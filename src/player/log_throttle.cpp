/*
 * Looks each message up by its exact text and measures from when that text last passed, not from
 * its last repeat, so a steady stream still gets through.
 */
#include "player/log_throttle.h"

namespace player {

LogThrottle::LogThrottle(std::chrono::milliseconds interval, std::size_t remembered)
    : interval_(interval), remembered_(remembered) {}

std::optional<std::string> LogThrottle::admit(const std::string& message, Clock::time_point now) {
    auto it = seen_.find(message);
    if (it != seen_.end()) {
        if (now - it->second.printed < interval_) {
            ++it->second.dropped;
            return std::nullopt;
        }
        // Read before the reset wipes it: with a 1000 ms interval, copies at 0, 300, 600 and 1000
        // ms make the last one report 2 dropped.
        const long dropped = it->second.dropped;
        it->second = {now, 0};
        if (dropped == 0) return message;
        return message + " (" + std::to_string(dropped) + " more like this dropped)";
    }
    // Many different messages: forget the old ones rather than grow without bound.
    if (seen_.size() >= remembered_) seen_.clear();
    seen_.emplace(message, Seen{now, 0});
    return message;
}

}  // namespace player
