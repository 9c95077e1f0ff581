// What the desktop's media controls see of the program and what they may ask of it.
// Plain data; the session bus implementation lives in platform/dbus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/media_player.h"

namespace platform {

struct MediaState {
    PlayState status = PlayState::Stopped;
    bool canGoNext = false;
    bool canGoPrevious = false;
    // Whether Play would start or go on with something now.
    bool canPlay = false;
    // The file the player on screen holds: empty when none. `trackId` is an object path
    // that changes whenever the file does.
    std::string path;
    // The file's own title, artist and album where its tags hold them; the title is
    // the file's name otherwise.
    std::string title;
    std::vector<std::string> artists;
    std::string album;
    std::string trackId;
    // The file's length in microseconds, 0 while unknown.
    std::int64_t lengthUs = 0;
    // Counts the jumps of the position other than by playing on (a seek, a restart, the
    // hand-over between the windows); `jumpedToUs` is where the last one landed.
    std::uint64_t jumps = 0;
    std::int64_t jumpedToUs = 0;
    // The output level the window's slider shows, 0 to 1.
    double volume = 0.0;
    bool operator==(const MediaState&) const = default;
};

// Requests from the desktop, on the UI thread; none may block.
class MediaCommands {
  public:
    virtual ~MediaCommands() = default;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void playPause() = 0;
    virtual void stop() = 0;
    virtual void next() = 0;
    virtual void previous() = 0;
    // Moves the window's slider to `level` (0 to 1), as a drag does.
    virtual void setVolume(double level) = 0;
};

}  // namespace platform
