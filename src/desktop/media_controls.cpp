/*
 * Translates the player's and the window's state into what the desktop shows, and sends desktop
 * requests to the handlers behind the window's own buttons. MediaWatch::read takes a snapshot at
 * each call and keeps only the last file name and a track counter between calls. The skip and back
 * checks work out the outcome without changing what plays.
 */
#include "desktop/media_controls.h"

#include <filesystem>

#include "channels/channel_board.h"
#include "model/program_state.h"
#include "platform/media_player.h"
#include "playback/play_queue.h"
#include "playback/skip_back.h"
#include "ui/transport.h"

namespace desktop {
namespace {

using platform::PlayState;

// "Stop" and the empty text name no file: the player was halted by name.
bool namesFile(const std::string& name) { return !name.empty() && name != "Stop"; }

platform::PlaybackStatus status(PlayState s) {
    switch (s) {
        case PlayState::Playing:
            return platform::PlaybackStatus::Playing;
        case PlayState::Paused:
            return platform::PlaybackStatus::Paused;
        case PlayState::Stopped:
            break;
    }
    // Stands after the switch so that a value outside the enumeration also returns Stopped.
    return platform::PlaybackStatus::Stopped;
}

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
    // In a queue mode both directions depend only on whether List1 holds entries.
    if (playback::isQueueMode(a.mode())) return a.store.List1.count() > 0;
    if (a.mode() == model::Mode::Channel) return channelStep(a, step) != 0;
    return false;
}

bool showsPicture(const platform::MediaPlayer& p) {
    return p.playState() == PlayState::Playing && p.hasPicture();
}

}  // namespace

platform::MediaState MediaWatch::read(model::ProgramState& a) {
    const platform::MediaPlayer& p = a.svc.player;
    platform::MediaState s;
    s.status = status(p.playState());
    // Filled in before the early return below, because a step can be possible while the player
    // names no file.
    s.canGoNext = canSkip(a);
    s.canGoPrevious = canBack(a);
    const std::string name = p.fileName();
    if (!namesFile(name)) {
        // Forgetting the name gives the same file a new track id when it is played again after a
        // halt.
        file_.clear();
        return s;
    }
    if (name != file_) {
        file_ = name;
        ++track_;
    }
    s.path = name;
    s.title = std::filesystem::path(name).filename().string();
    s.trackId = kTrackPath + std::to_string(track_);
    return s;
}

void play(model::ProgramState& a) { ui::pauseDblClick(a); }
void pause(model::ProgramState& a) { ui::pauseClick(a); }

void playPause(model::ProgramState& a) {
    // Paused and stopped both lead to the restart.
    if (a.svc.player.playState() == PlayState::Playing)
        ui::pauseClick(a);
    else
        ui::pauseDblClick(a);
}

void stop(model::ProgramState& a) { ui::stopClick(a); }
void next(model::ProgramState& a) { playback::skipClick(a); }
void previous(model::ProgramState& a) { playback::backClick(a); }

bool canSkip(model::ProgramState& a) { return canStep(a, 1); }
bool canBack(model::ProgramState& a) { return canStep(a, -1); }

bool holdsScreensaver(model::ProgramState& a) {
    if (showsPicture(a.svc.player)) return true;
    // Only an open window has a player; asking for one would create the window.
    return a.svc.form3.isOpen() && showsPicture(a.svc.form3.ensurePlayer());
}

}  // namespace desktop
