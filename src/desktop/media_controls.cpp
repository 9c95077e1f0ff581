#include "desktop/media_controls.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "channels/channel_board.h"
#include "model/program_state.h"
#include "platform/media_player.h"
#include "playback/play_queue.h"
#include "playback/skip_back.h"
#include "presentation/transport.h"

namespace desktop {
namespace {

using platform::PlayState;

// "Stop" and the empty text name no file: the player was halted by name.
bool namesFile(const std::string& name) { return !name.empty() && name != "Stop"; }

// The channel Skip or Back would play from the marker, 0 for none; as the window's
// handler, an unassigned channel plays nothing.
int channelStep(model::ProgramState& a, int step) {
    const int marker = a.channelMarker();
    if (marker < 1 || marker > channels::kChannelCount) return 0;
    // Counts from zero so that the channels wrap round: 20 with step 1 gives (19 + 1 + 20) % 20 +
    // 1 = 1, and 1 with step -1 gives (0 - 1 + 20) % 20 + 1 = 20. Adding the count first keeps the
    // left side of % from going negative.
    const int to = (marker - 1 + step + channels::kChannelCount) % channels::kChannelCount + 1;
    return channels::isUnassigned(channels::channelText(a, to), to) ? 0 : to;
}

bool canStep(model::ProgramState& a, int step) {
    if (a.svc.form3.isOpen()) return false;
    if (playback::isQueueMode(a.mode())) return a.store.List1.count() > 0;
    if (a.mode() == model::Mode::Channel) return channelStep(a, step) != 0;
    return false;
}

bool showsPicture(const platform::MediaPlayer& p) {
    return p.playState() == PlayState::Playing && p.hasPicture();
}

std::int64_t micros(double seconds) { return std::llround(seconds * 1e6); }

// A position more than this far from where playing on would have brought it jumped.
constexpr double kJumpSeconds = 1.0;

}  // namespace

platform::MediaPlayer& shownPlayer(model::ProgramState& a) {
    // Only an open window has a player; asking for one would create the window.
    return a.svc.form3.isOpen() ? a.svc.form3.ensurePlayer() : a.svc.player;
}

bool MediaWatch::jumped(model::ProgramState& a, const platform::MediaPlayer& p, bool sameTrack) {
    const double now = p.position();
    const std::uint32_t at = a.svc.clock.tickCount();
    const bool playing = p.playState() == PlayState::Playing;
    bool jump = false;
    if (sameTrack && player_ != &p) {
        jump = true;  // the other window took the file over
    } else if (sameTrack) {
        const double expected =
            position_ + (playing_ ? static_cast<double>(at - at_) / 1000.0 : 0.0);
        // Playing on may fall behind the clock (a stall, a slow start), never ahead.
        jump = now > expected + kJumpSeconds || now < position_ - kJumpSeconds;
    }
    player_ = &p;
    position_ = now;
    playing_ = playing;
    at_ = at;
    return jump;
}

platform::MediaState MediaWatch::read(model::ProgramState& a) {
    const platform::MediaPlayer& p = shownPlayer(a);
    platform::MediaState s;
    s.status = p.playState();
    s.canGoNext = canSkip(a);
    s.canGoPrevious = canBack(a);
    s.jumps = jumps_;
    s.jumpedToUs = jumpedToUs_;
    s.volume = volume(a);
    const std::string name = p.fileName();
    if (!namesFile(name)) {
        file_.clear();
        player_ = nullptr;
        return s;
    }
    const bool sameTrack = name == file_;
    if (!sameTrack) {
        file_ = name;
        ++track_;
    }
    if (jumped(a, p, sameTrack)) {
        s.jumps = ++jumps_;
        s.jumpedToUs = jumpedToUs_ = micros(position_);
    }
    s.canPlay = s.status != PlayState::Stopped;
    s.path = name;
    platform::MediaTags tags = p.tags();
    s.title = tags.title.empty() ? std::filesystem::path(name).filename().string()
                                 : std::move(tags.title);
    s.artists = std::move(tags.artists);
    s.album = std::move(tags.album);
    s.trackId = kTrackPath + std::to_string(track_);
    s.lengthUs = micros(p.duration());
    return s;
}

bool canPlay(model::ProgramState& a) {
    const platform::MediaPlayer& p = shownPlayer(a);
    return namesFile(p.fileName()) && p.playState() != PlayState::Stopped;
}

void play(model::ProgramState& a) {
    if (!canPlay(a)) return;
    if (a.svc.form3.isOpen())
        a.svc.form3.ensurePlayer().play();
    else
        presentation::pauseDblClick(a);
}

void pause(model::ProgramState& a) {
    if (a.svc.form3.isOpen())
        a.svc.form3.ensurePlayer().pause();
    else
        presentation::pauseClick(a);
}

void playPause(model::ProgramState& a) {
    if (shownPlayer(a).playState() == PlayState::Playing)
        pause(a);
    else
        play(a);
}

void stop(model::ProgramState& a) {
    // The enlarged window stays up, dark; Esc then hands over a halted player.
    if (a.svc.form3.isOpen()) a.svc.form3.ensurePlayer().setFileName("Stop");
    presentation::stopClick(a);
}

void next(model::ProgramState& a) {
    if (!a.svc.form3.isOpen()) playback::skipClick(a);
}

void previous(model::ProgramState& a) {
    if (!a.svc.form3.isOpen()) playback::backClick(a);
}

// The slider runs from -32768 to 32767 for the levels 0 to 65535.
double volume(const model::ProgramState& a) {
    return (a.form1.value(model::Control::HScroll1) + 32768) / 65535.0;
}

void setVolume(model::ProgramState& a, double level) {
    if (std::isnan(level)) return;
    const double clamped = std::clamp(level, 0.0, 1.0);
    a.setSliderValue(static_cast<int>(std::lround(clamped * 65535.0)) - 32768);
}

bool canSkip(model::ProgramState& a) { return canStep(a, 1); }
bool canBack(model::ProgramState& a) { return canStep(a, -1); }

bool holdsScreensaver(model::ProgramState& a) {
    if (showsPicture(a.svc.player)) return true;
    return a.svc.form3.isOpen() && showsPicture(shownPlayer(a));
}

}  // namespace desktop
