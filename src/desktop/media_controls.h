// The desktop's media controls and screensaver, as functions of the program's state:
// what they are shown and what their requests do. Builds on the window's handlers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "platform/media_controls.h"

namespace model {
class ProgramState;
}

namespace desktop {

// Prefix of the track ids; each file gets the next number below it.
inline constexpr const char* kTrackPath = "/net/channelplayer/ChannelPlayer/track/";

// Reads the state the desktop is shown. Remembers the last file, so that a new file
// gets a new track id.
class MediaWatch {
  public:
    platform::MediaState read(model::ProgramState& a);

  private:
    std::string file_;
    std::uint64_t track_ = 0;
};

// The requests do what the window's buttons do: Play the Pause button's restart (its
// double-click), Pause its click, Stop the Stop button, Next Skip and Previous Back.
void play(model::ProgramState& a);
void pause(model::ProgramState& a);
void playPause(model::ProgramState& a);
void stop(model::ProgramState& a);
void next(model::ProgramState& a);
void previous(model::ProgramState& a);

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

  private:
    void run(void (*f)(model::ProgramState&)) {
        f(app_);
        if (after_) after_();
    }
    model::ProgramState& app_;
    std::function<void()> after_;
};

}  // namespace desktop
