// "Play Shuffle Folder" builds its queue after a one-second pause, and the window stays
// live meanwhile. This is the one place that decides what a user's click does to a build
// still waiting; the event router asks it before every click's handler runs.
#pragma once

#include <functional>

#include "model/program_state.h"
#include "playback/playback_state.h"

namespace playback {

enum class ClickKind { Click, DblClick };

// What happens to a waiting build, and whether the click's handler runs:
// - a click that starts or ends playback (an assigned channel, a file, a queue button,
//   Stop, Reset's double-click) cancels the build and runs;
// - Skip and Back are ignored: there is no queue yet to move in, and the build then
//   plays its first entry as it would have;
// - every other click runs and leaves the build alone.
// Returns whether the handler should run.
bool admitClick(model::ProgramState& a, PlaybackState& p, model::Control c, ClickKind kind);

// Whether the click starts or ends playback (the clicks that cancel a waiting build).
bool startsOrEndsPlayback(const model::ProgramState& a, model::Control c, ClickKind kind);

// Runs `build` after `ms` milliseconds; a build already waiting is dropped for it.
void scheduleBuild(model::ProgramState& a, PlaybackState& p, int ms, std::function<void()> build);
bool buildPending(const PlaybackState& p);

}  // namespace playback
