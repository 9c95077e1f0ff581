#include "player/player_state_machine.h"

#include <type_traits>
#include <utility>

namespace player {

// The transition function. Rows are events, columns states; "-" is ignored, leaving the
// state as it was and doing nothing. Every change of state restarts the stall watch in
// the new state's phase (Opening; Playing and PlayingAtEnd; else off), and so do every
// Seek and every file that opens. Standing by is still the pause it came from: going to it
// leaves the watch alone.
// clang-format off
//
//               | Empty     | Failed    | Stopped   | Opening   | Paused      | Playing
// SetFile       | check     | check     | check     | check     | check       | check (1)
// Refused       | -         | -         | Empty (2) | Empty (2) | -           | -
// Accepted      | -         | -         | (3)       | (3)       | -           | -
// Clear         | Empty     | Empty     | Empty     | Empty     | Empty       | Empty
// Play          | -         | -         | Opening   | wish on   | (4)         | -
// Pause         | -         | -         | -         | wish off  | no play (4) | Paused
// Stop          | -         | -         | -         | Stopped   | Stopped     | Stopped
// Seek          | -         | -         | held      | held      | seek (4)    | seek
// Prerolled     | -         | -         | -         | (5)       | seek done   | seek done
//               |           |           |           |           | (4)         |
// Error         | Failed    | Failed    | Failed    | Failed    | Failed      | Failed (6)
// OpenFailed    | Failed    | -         | Failed    | Failed    | Failed      | Failed (6)
// Stalled       | -         | -         | -         | Failed    | -           | Failed (6)
// EndOfStream   | -         | -         | -         | -         | -           | Ended
// EndAgain      | -         | -         | -         | -         | -           | -
// ReopenDue     | -         | -         | -         | -         | (4)         | -
// StreamStarted | noted     | noted     | noted     | noted     | noted       | (8)
// PreparedTaken | (8)       | (8)       | (8)       | (8)       | (8)         | (8)
// HandOverDone  | (8)       | (8)       | (8)       | (8)       | (8)         | (8)
// StandBy       | -         | -         | -         | (9)       | (9)         | -
//
// The states a pause out of sight and the end lead to:
//
//               | StandingBy  | Ended         | PlayingAtEnd
// SetFile       | check       | check         | check (1)
// Refused       | -           | -             | -
// Accepted      | -           | -             | -
// Clear         | Empty       | Empty         | Empty
// Play          | Opening (9) | (4)           | -
// Pause         | -           | -             | Ended
// Stop          | Stopped     | Stopped       | Stopped
// Seek          | Opening (9) | Paused, seek  | Playing, seek
// Prerolled     | -           | seek done     | seek done
// Error         | Failed      | Failed        | Failed (6)
// OpenFailed    | Failed      | Failed        | Failed (6)
// Stalled       | -           | -             | Failed (6)
// EndOfStream   | -           | -             | Ended
// EndAgain      | -           | -             | Ended (7)
// ReopenDue     | -           | -             | -
// StreamStarted | noted       | noted         | (8)
// PreparedTaken | (8)         | (8)           | (8)
// HandOverDone  | (8)         | (8)           | (8)
// StandBy       | -           | -             | -
//
// clang-format on
// (1) what played is halted, its picture kept up, and the name is checked off this
//     thread: Opening the new file from now on, whose wishes (Play, Pause, a seek held)
//     wait for the check's answer, Refused or Accepted. The opening bound counts from
//     here: a check that never answers stalls as an open that never reads. The prepared
//     file's name during a hand-over (8) is taken over instead, playing on.
// (2) only while the check is awaited: Empty, and the error follows, queued (Error), as
//     for any other file. The picture flag stays until that error.
// (3) only while the check is awaited: the file opens as wished. Stopped during the
//     check, the engine is given it halted. Without an engine or a uri: Empty, and the
//     error follows, queued.
// (4) Paused, Play goes Playing. But after having played, a seek while paused shows its
//     picture at once and Play then restarts the file (Opening) from that point, once the
//     seek is done or the state change bound has passed (ReopenDue): resumed after a
//     flushing seek, the sound server's stream stayed silent. Pause before then cancels
//     that Play. Ended, Play goes on from there, where nothing is left: PlayingAtEnd, and
//     at once (queued) the end again (7).
// (5) the held seek is applied first, in PAUSED, so playing starts from it; then Playing or
//     Paused as wished. Opening with a held seek, the picture shown before stays up.
// (6) the error is shown and told; an engine that had the file is halted and released.
// (7) as EndOfStream; a seek or Pause before it has left the end.
// (8) a stream of another group while playing: the engine went on to the hinted file.
//     The adapter takes it (PreparedTaken, queued), the listener is told the end, and the
//     listener either takes the prepared file over (SetFile with its name), starts another
//     or nothing; HandOverDone, queued behind what it asked for, then finds the hand-over
//     taken, or halts it: Stopped, and the engine gets the file before back.
// (9) paused out of sight (another player shows the file): StandingBy, the engine halts
//     and lets go of its decoders; the picture stays and the state reads as paused at the
//     same point. A seek then opens the file again paused at its point, so that its
//     picture is ready before the player is seen; Play opens it again from the point held.
//     A file still opening with the wish to pause stops opening and stands by at its held
//     point. Ignored with Play waiting or wished for.
// Bad names, non-regular files and engine errors all arrive as events, never from inside
// the call that caused them.

namespace {

using Watch = StallWatch::Phase;

bool loaded(const MachineState& s) {
    const PlayerState k = s.kind();
    return k != PlayerState::Empty && k != PlayerState::Failed;
}

bool playing(const MachineState& s) {
    return s.kind() == PlayerState::Playing || s.kind() == PlayerState::PlayingAtEnd;
}

class Builder {
  public:
    explicit Builder(const MachineState& from) : next(from) {}
    MachineState next;
    std::vector<Effect> effects;
    std::vector<Effect> calls;  // out to the listener: after everything else
    bool newFile = false;       // the watch restarts for it, even from Opening

    void add(Effect e) { effects.push_back(std::move(e)); }
    void call(Effect e) { calls.push_back(std::move(e)); }
    template <class S>
    S* as() {
        return std::get_if<S>(&next.phase);
    }

    // The file (if any) stopped at its start; nothing held, no hand-over, no stream.
    void halt(bool clearPicture) {
        const bool opening = next.kind() == PlayerState::Opening && !next.uri.empty();
        add(effect::Halt{clearPicture, next.uri, next.handOver.has_value(), opening});
        next.handOver.reset();
        next.streamStarted = false;
        next.group.reset();
        if (loaded(next)) next.phase = state::Stopped{};
    }
    void reopen(std::optional<double> from) {
        halt(false);
        next.phase = state::Opening{.heldSeek = from.value_or(0)};
        add(effect::Preroll{});
    }
    void fail(const std::string& reason) {
        if (!next.uri.empty()) {
            halt(true);
            add(effect::Release{});
        } else {
            add(effect::ClearPicture{});
        }
        next.phase = state::Failed{};
        next.picture = false;
        next.checking = false;
        call(effect::Fail{reason});
    }
    void end(std::optional<double> seekTarget) {
        next.phase = state::Ended{seekTarget};
        call(effect::NotifyEnd{});
    }
    // The seek in flight, in the states that prerolled.
    std::optional<double>* seekTarget() {
        return std::visit(
            [](auto& s) -> std::optional<double>* {
                if constexpr (requires { s.seekTarget; })
                    return &s.seekTarget;
                else
                    return nullptr;
            },
            next.phase);
    }

    void on(const event::SetFile& e) {
        if (next.handOver && next.handOver->name == e.name) {
            next.uri = next.handOver->uri;
            next.handOver.reset();
            add(effect::TakeOver{e.name});
            return;
        }
        halt(false);
        add(effect::ClearMessage{});
        next.phase = state::Opening{};
        next.uri.clear();
        next.checking = true;
        newFile = true;
        add(effect::CheckName{e.name});
    }
    void on(const event::Refused& e) {
        if (!next.checking) return;
        next.checking = false;
        next.phase = state::Empty{};
        add(effect::FailLater{e.reason});
    }
    void on(const event::Accepted& e) {
        if (!next.checking) return;
        next.checking = false;
        if (!e.problem.empty()) {
            next.phase = state::Empty{};
            add(effect::FailLater{e.problem});
            return;
        }
        next.uri = e.uri;
        if (as<state::Stopped>()) {
            add(effect::Open{e.uri, false});
            return;
        }
        newFile = true;
        add(effect::Open{e.uri});
    }
    void on(const event::Clear&) {
        next.checking = false;
        add(effect::ClearMessage{});
        halt(true);
        next.phase = state::Empty{};
        next.uri.clear();
        next.picture = false;
    }
    void on(const event::Play&) {
        if (auto* by = as<state::StandingBy>()) {
            next.phase = state::Opening{.heldSeek = by->at};
            add(effect::Preroll{});
        } else if (auto* stopped = as<state::Stopped>()) {
            next.phase = state::Opening{.heldSeek = stopped->heldSeek};
            // Still being checked: its answer opens it.
            if (!next.checking) add(effect::Preroll{});
        } else if (auto* opening = as<state::Opening>()) {
            opening->wantPlaying = true;
        } else if (auto* paused = as<state::Paused>()) {
            if (paused->reopenAt && paused->seekTarget) {
                // Once the seek in flight has shown its picture, which stays up meanwhile.
                paused->playAfterSeek = true;
                add(effect::ArmReopen{});
            } else if (paused->reopenAt) {
                reopen(paused->reopenAt);
            } else {
                next.phase = state::Playing{.seekTarget = paused->seekTarget};
                add(effect::SetPlaying{});
            }
        } else if (auto* ended = as<state::Ended>()) {
            next.phase = state::PlayingAtEnd{.seekTarget = ended->seekTarget};
            add(effect::EndLater{});
        }
    }
    void on(const event::Pause&) {
        if (auto* opening = as<state::Opening>()) {
            opening->wantPlaying = false;
        } else if (auto* paused = as<state::Paused>()) {
            paused->playAfterSeek = false;
        } else if (auto* playing = as<state::Playing>()) {
            next.phase = state::Paused{.hasPlayed = true, .seekTarget = playing->seekTarget};
            add(effect::SetPaused{});
        } else if (auto* atEnd = as<state::PlayingAtEnd>()) {
            next.phase = state::Ended{atEnd->seekTarget};
            add(effect::SetPaused{});
        }
    }
    void on(const event::Stop&) {
        if (loaded(next) && next.kind() != PlayerState::Stopped) halt(true);
    }
    void on(const event::Seek& e) {
        if (as<state::StandingBy>()) {
            next.phase = state::Opening{.wantPlaying = false, .heldSeek = e.seconds};
            add(effect::Preroll{});
        } else if (auto* stopped = as<state::Stopped>()) {
            stopped->heldSeek = e.seconds;
        } else if (auto* opening = as<state::Opening>()) {
            opening->heldSeek = e.seconds;
        } else if (auto* paused = as<state::Paused>()) {
            if (paused->hasPlayed) paused->reopenAt = e.seconds;
            paused->seekTarget = e.seconds;
            add(effect::SeekTo{e.seconds});
        } else if (as<state::Ended>()) {
            next.phase =
                state::Paused{.hasPlayed = true, .reopenAt = e.seconds, .seekTarget = e.seconds};
            add(effect::SeekTo{e.seconds});
        } else if (playing(next)) {
            next.phase = state::Playing{.seekTarget = e.seconds};
            add(effect::SeekTo{e.seconds});
        }
    }
    void on(const event::Prerolled& e) {
        if (next.checking) return;  // the file before's, late
        if (auto* opening = as<state::Opening>()) {
            const state::Opening was = *opening;
            next.picture = e.picture;
            if (!e.picture) add(effect::ClearPicture{});
            if (was.heldSeek) add(effect::SeekTo{*was.heldSeek});
            if (was.wantPlaying) {
                next.phase = state::Playing{.seekTarget = was.heldSeek};
                add(effect::SetPlaying{});
            } else {
                next.phase = state::Paused{.reopenAt = std::nullopt, .seekTarget = was.heldSeek};
            }
        } else if (auto* paused = as<state::Paused>()) {
            paused->seekTarget.reset();
            if (paused->playAfterSeek) reopen(paused->reopenAt);
        } else if (auto* target = seekTarget()) {
            target->reset();
        }
    }
    void on(const event::Error& e) { fail(e.reason); }
    void on(const event::OpenFailed& e) {
        // Only if no engine error came first.
        if (next.kind() != PlayerState::Failed) fail(e.reason);
    }
    void on(const event::Stalled& e) {
        if (next.kind() == PlayerState::Opening || playing(next)) fail(e.reason);
    }
    void on(const event::EndOfStream&) {
        if (playing(next)) end(*seekTarget());
    }
    void on(const event::EndAgain&) {
        if (auto* atEnd = as<state::PlayingAtEnd>()) end(atEnd->seekTarget);
    }
    void on(const event::ReopenDue&) {
        if (auto* paused = as<state::Paused>(); paused && paused->playAfterSeek)
            reopen(paused->reopenAt);
    }
    void on(const event::StreamStarted& e) {
        const bool another = next.streamStarted && (!e.group || next.group != e.group);
        next.streamStarted = true;
        next.group = e.group;
        if (another && playing(next)) add(effect::TakePrepared{});
    }
    void on(const event::PreparedTaken& e) {
        // The file before has ended; the listener decides what follows.
        if (auto* stopped = as<state::Stopped>()) stopped->heldSeek.reset();
        if (auto* opening = as<state::Opening>()) opening->heldSeek.reset();
        if (auto* target = seekTarget()) target->reset();
        next.handOver = HandOver{e.name, e.uri};
        call(effect::NotifyEnd{});
        call(effect::ConcludeHandOver{});
    }
    void on(const event::HandOverDone&) {
        if (!next.handOver) return;
        halt(true);
        next.phase = state::Stopped{};
    }
    void on(const event::StandBy& e) {
        if (next.checking) return;
        const auto* paused = as<state::Paused>();
        const auto* opening = as<state::Opening>();
        if (opening ? opening->wantPlaying : !paused || paused->playAfterSeek) return;
        halt(false);
        next.phase = state::StandingBy{e.at};
    }
};

// The watch restarts on a change of state, but standing by is the pause it came from.
bool restartsWatch(PlayerState from, PlayerState to) {
    return from != to && !(from == PlayerState::Paused && to == PlayerState::StandingBy);
}

}  // namespace

PlayerStateMachine::Step PlayerStateMachine::transition(const MachineState& state,
                                                        const Event& event) {
    Builder b(state);
    std::visit([&b](const auto& e) { b.on(e); }, event);
    if (restartsWatch(state.kind(), b.next.kind()) || b.newFile ||
        std::holds_alternative<event::Seek>(event))
        b.add(effect::Watch{b.next.watchPhase()});
    Step step{std::move(b.next), std::move(b.effects)};
    for (auto& call : b.calls) step.effects.push_back(std::move(call));
    return step;
}

std::vector<Effect> PlayerStateMachine::handle(const Event& event) {
    Step step = transition(state_, event);
    state_ = std::move(step.next);
    return std::move(step.effects);
}

}  // namespace player
