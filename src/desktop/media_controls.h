// The desktop's media controls and screensaver, as functions of the program's state:
// what they are shown and what their requests do. Builds on the window's handlers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "platform/media_player.h"
#include "platform/media_state.h"

namespace model {
class ProgramState;
}

namespace desktop {

// Prefix of the track ids; each file gets the next number below it.
inline constexpr const char* kTrackPath = "/net/channelplayer/ChannelPlayer/track/";

// The player on screen: the enlarged window's while it is open, else the main one. The
// desktop is shown it and drives it, so that only one file is ever heard.
platform::MediaPlayer& shownPlayer(model::ProgramState& a);

// Reads the state the desktop is shown. Remembers the last file, so that a new file
// gets a new track id, and where the position was, so that a jump is told.
class MediaWatch {
  public:
    platform::MediaState read(model::ProgramState& a);

  private:
    // Whether the position jumped since the last read.
    bool jumped(model::ProgramState& a, const platform::MediaPlayer& p, bool sameTrack);

    std::string file_;
    std::uint64_t track_ = 0;
    std::uint64_t jumps_ = 0;
    std::int64_t jumpedToUs_ = 0;
    // The last read: the player shown, its position, whether it played, and when.
    const platform::MediaPlayer* player_ = nullptr;
    double position_ = 0.0;
    bool playing_ = false;
    std::uint32_t at_ = 0;
};

// The requests do what the window's buttons do: Play the Pause button's restart (its
// double-click), Pause its click, Stop the Stop button, Next Skip and Previous Back.
// While the enlarged window is open they act on its player: Play, Pause and Stop as
// there, Next and Previous not at all, as that window has no Skip or Back. Play does
// nothing where it would start nothing: with nothing loaded, after Stop, after the end.
void play(model::ProgramState& a);
void pause(model::ProgramState& a);
void playPause(model::ProgramState& a);
void stop(model::ProgramState& a);
void next(model::ProgramState& a);
void previous(model::ProgramState& a);
// The slider's level as 0 to 1, and setting it as a drag does (outside 0..1: the end).
double volume(const model::ProgramState& a);
void setVolume(model::ProgramState& a, double level);

// Whether Play would start or go on with something now.
bool canPlay(model::ProgramState& a);
// Whether Skip (Back) would start something now.
bool canSkip(model::ProgramState& a);
bool canBack(model::ProgramState& a);

// Whether the screensaver is held off: a file with a picture plays in the main or the
// enlarged window.
bool holdsScreensaver(model::ProgramState& a);

// The requests of the session bus, routed to the functions above; `after` runs after
// each, so that the window shows what changed.
class Commands : public platform::MediaCommands {
  public:
    Commands(model::ProgramState& a, std::function<void()> after)
        : app_(a), after_(std::move(after)) {}
    void play() override { run(desktop::play); }
    void pause() override { run(desktop::pause); }
    void playPause() override { run(desktop::playPause); }
    void stop() override { run(desktop::stop); }
    void next() override { run(desktop::next); }
    void previous() override { run(desktop::previous); }
    void setVolume(double level) override {
        desktop::setVolume(app_, level);
        if (after_) after_();
    }

  private:
    void run(void (*f)(model::ProgramState&)) {
        f(app_);
        if (after_) after_();
    }
    model::ProgramState& app_;
    std::function<void()> after_;
};

}  // namespace desktop
