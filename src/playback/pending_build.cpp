/*
 * Keeps at most one delayed build waiting, its scheduler id held in PlaybackState with 0 for none.
 * While one waits, effectOf classes a click, and admitClick then cancels the build, swallows the
 * click or lets both go on. scheduleBuild replaces a waiting build, and the timer's callback
 * clears the id before building.
 */
#include "playback/pending_build.h"

#include "channels/channel_board.h"

namespace playback {
namespace {

enum class Effect { Cancel, Ignore, Keep };

Effect effectOf(const model::ProgramState& a, model::Control c, ClickKind kind) {
    if (const int ch = model::channelNumber(c)) {
        // An unassigned channel starts nothing; a double-click's click came first.
        if (kind == ClickKind::DblClick) return Effect::Keep;
        return channels::isUnassigned(channels::channelText(a, ch), ch) ? Effect::Keep
                                                                        : Effect::Cancel;
    }
    if (c == model::Control::File2) return Effect::Cancel;
    switch (model::labelNumber(c)) {
        case 44:  // Reset: only its double-click stops playback
            return kind == ClickKind::DblClick ? Effect::Cancel : Effect::Keep;
        case 35:  // Stop
        case 38:  // Play All ch.
        case 40:  // Play Shuffle ch.
        case 46:  // Play All Folder
        case 47:  // Play Shuffle Folder: a second click starts again
            // A double-click must not cancel here: it would drop the folder build its own first
            // click has just scheduled.
            return kind == ClickKind::Click ? Effect::Cancel : Effect::Keep;
        case 48:  // Skip
        case 49:  // Back
            return Effect::Ignore;
        default:
            return Effect::Keep;
    }
}

void cancel(model::ProgramState& a, PlaybackState& p) {
    // Harmless with nothing waiting, so scheduleBuild calls it without checking.
    if (p.pendingFolderShuffle == 0) return;
    a.svc.scheduler.cancel(p.pendingFolderShuffle);
    p.pendingFolderShuffle = 0;
}

}  // namespace

bool startsOrEndsPlayback(const model::ProgramState& a, model::Control c, ClickKind kind) {
    return effectOf(a, c, kind) == Effect::Cancel;
}

bool admitClick(model::ProgramState& a, PlaybackState& p, model::Control c, ClickKind kind) {
    if (!buildPending(p)) return true;
    switch (effectOf(a, c, kind)) {
        case Effect::Cancel:
            cancel(a, p);
            return true;
        case Effect::Ignore:
            return false;
        case Effect::Keep:
            return true;
    }
    return true;
}

void scheduleBuild(model::ProgramState& a, PlaybackState& p, int ms, std::function<void()> build) {
    cancel(a, p);
    // The callback holds p by reference, so p must outlive the wait.
    p.pendingFolderShuffle = a.svc.scheduler.singleShot(ms, [&p, build = std::move(build)] {
        // Cleared first, so that anything build calls sees nothing pending and a later cancel
        // never uses an id that has already fired.
        p.pendingFolderShuffle = 0;
        build();
    });
}

bool buildPending(const PlaybackState& p) { return p.pendingFolderShuffle != 0; }

}  // namespace playback
