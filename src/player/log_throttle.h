// Keeps a library's log output bounded: the same message at most once per interval, and
// the next one let through says how many were dropped meanwhile.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace player {

class LogThrottle {
  public:
    using Clock = std::chrono::steady_clock;
    explicit LogThrottle(std::chrono::milliseconds interval = std::chrono::seconds(1),
                         std::size_t remembered = 256);

    // The text to print for `message` now, or nullopt to drop it.
    std::optional<std::string> admit(const std::string& message, Clock::time_point now);

  private:
    struct Seen {
        Clock::time_point printed;
        long dropped = 0;
    };
    std::chrono::milliseconds interval_;
    std::size_t remembered_;
    std::map<std::string, Seen> seen_;
};

}  // namespace player
