// The sound server's sinks as sound devices: the default sink first, then the others by
// index. Every call is synchronous on the caller's thread and bounded by a timeout, so a
// server that stops answering costs at most that long and never hangs the window.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sound_devices.h"

namespace platform {

class PulseSoundDevices : public SoundDevices {
  public:
    // Connects to the server named by `server` (empty: the usual lookup, PULSE_SERVER and
    // the user's runtime folder), never starting one. nullptr when no server answers
    // within the timeout.
    static std::unique_ptr<PulseSoundDevices> connect(
        const std::string& server = {},
        std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));
    ~PulseSoundDevices() override;
    PulseSoundDevices(const PulseSoundDevices&) = delete;
    PulseSoundDevices& operator=(const PulseSoundDevices&) = delete;

    // Takes a fresh list of sinks; the other calls refer to that list. 0 while the server
    // is gone (a lost connection is retried now and then).
    int count() override;
    std::optional<bool> hasVolumeControl(int device) override;
    std::optional<std::uint32_t> readVolume(int device) override;
    bool writeVolume(int device, std::uint32_t packed) override;

    // The server's name of device i as of the last count(); empty when out of range.
    std::string sinkName(int device) const;

  private:
    struct Connection;
    PulseSoundDevices(std::string server, std::chrono::milliseconds timeout);
    bool reconnect();
    bool usable();

    struct Sink {
        std::uint32_t index;
        std::string name;
    };

    std::string server_;
    std::chrono::milliseconds timeout_;
    std::unique_ptr<Connection> connection_;
    std::chrono::steady_clock::time_point lastAttempt_{};
    std::vector<Sink> sinks_;
};

}  // namespace platform
