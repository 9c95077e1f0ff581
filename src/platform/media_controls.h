// What the desktop's media controls see of the program and what they may ask of it.
// Plain data; the session bus implementation lives in platform/dbus.
#pragma once

#include <string>

namespace platform {

enum class PlaybackStatus { Stopped, Paused, Playing };

struct MediaState {
    PlaybackStatus status = PlaybackStatus::Stopped;
    bool canGoNext = false;
    bool canGoPrevious = false;
    // The file the main player holds: empty when none. `trackId` is an object path
    // that changes whenever the file does.
    std::string path;
    std::string title;
    std::string trackId;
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
};

}  // namespace platform
