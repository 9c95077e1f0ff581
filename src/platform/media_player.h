// What the program asks of a media player. One engine implementation, one test fake.
// Builds on nothing of the project.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class DisplaySize : int { Default = 0, Half = 1, Double = 2, FullScreen = 3 };

// What the player is doing, as the program and the desktop's media controls are told. A
// file opening with the wish to play counts as playing; one that played to its end, failed
// or was halted, as stopped. The player's own machine tells more states apart
// (player::PlayerState: opening, failed, empty...); this is what they read as.
enum class PlayState { Stopped, Paused, Playing };

// What a file's own tags say of it; empty where they say nothing.
struct MediaTags {
    std::string title;
    std::vector<std::string> artists;
    std::string album;
    bool operator==(const MediaTags&) const = default;
};

// The player's events, always delivered on the UI thread, one at a time, and never
// from inside a call the listener made into the player.
class PlayerListener {
  public:
    virtual ~PlayerListener() = default;
    // The current file played to its end.
    virtual void endOfStream() = 0;
    // The current file cannot be played; `message` says why (shown by the player itself).
    // No end of stream follows for that file.
    virtual void playError(const std::string& message) = 0;
};

// A picture of the file: where it is due, and how long it stands, in seconds of the file.
struct PictureTime {
    double at = 0;
    double length = 0;  // 0 when the file does not say
    bool operator==(const PictureTime&) const = default;
};

class MediaPlayer {
  public:
    virtual ~MediaPlayer() = default;

    // Opens the named local file and starts it at once, replacing what played.
    // "Stop" and the empty text halt playback quietly.
    virtual void setFileName(const std::string& name) = 0;
    // The text last assigned, unchanged; empty before any assignment.
    virtual std::string fileName() const = 0;
    // The file the listener will start if the current one ends now; empty for none. Only
    // a hint, so the player can make ready in time: the listener still decides at the end
    // by calling setFileName (or not). setFileName and stop clear it.
    virtual void setNextFileName(const std::string& /*name*/) {}
    // The file after the hinted one, given after it: a hinted file so short that the
    // engine reads it whole before its end is told goes on to this one without a gap.
    virtual void setFileAfterNext(const std::string& /*name*/) {}

    // Position in seconds.
    virtual double position() const = 0;
    // The current file's length in seconds; 0 while it is not known.
    virtual double duration() const { return 0.0; }
    virtual void setPosition(double seconds) = 0;
    // The current file's tags, as far as the player has read them; empty while none are
    // known.
    virtual MediaTags tags() const { return {}; }

    virtual void setDisplaySize(DisplaySize size) = 0;

    virtual bool mute() const = 0;
    virtual void setMute(bool muted) = 0;

    // Whether the player's own control bar is shown.
    virtual bool controlPanel() const = 0;
    virtual void setControlPanel(bool shown) = 0;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // Paused and out of sight for a while (another player shows the file): the player may
    // let go of what it holds for playing. It still reads as paused at the same position,
    // and a seek and Play go on as from a pause.
    virtual void standBy() {}
    // Calls `then` once the picture of the position last asked for is up (or nothing more
    // is to come, or the engine took too long), later, from the event loop; a later call
    // replaces a `then` still waiting.
    virtual void whenShown(std::function<void()> then) = 0;

    // The picture of the current file on the screen now; nothing while none is up.
    virtual std::optional<PictureTime> shownPicture() const { return std::nullopt; }

    virtual PlayState playState() const = 0;
    // Whether the current file shows a picture, known once it has opened; while a new
    // file opens, what the one before showed. False with no file.
    virtual bool hasPicture() const = 0;

    // The listener that receives the events; nullptr for none.
    virtual void setListener(PlayerListener* listener) = 0;
};

}  // namespace platform
