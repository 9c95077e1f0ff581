// The player's states and what moves it from one to the next, as plain values: the adapter
// turns calls and engine messages into events, and carries out the effects it is given
// against the engine, the surface and the listener. Nothing here waits or calls out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/media_player.h"
#include "player/stall_watch.h"

namespace player {

enum class PlayerState {
    Empty,       // no file: never set, "Stop" or the empty text
    Failed,      // the file cannot be played; its error was given
    Stopped,     // a file is set and halted; Play starts it from its beginning
    Opening,     // prerolling (READY -> PAUSED); Play or Pause only record the wish
    Paused,      // prerolled and halted
    StandingBy,  // paused out of sight, the engine halted: reads as paused
    Ended,       // played to its end: reads as stopped
    Playing,
    PlayingAtEnd,  // Play came at the end: nothing is left, the end is told again at once
};

// Each state with what only it knows.
namespace state {
struct Empty {
    bool operator==(const Empty&) const = default;
};
struct Failed {
    bool operator==(const Failed&) const = default;
};
struct Stopped {
    std::optional<double> heldSeek{};  // applied once the file has prerolled
    bool operator==(const Stopped&) const = default;
};
struct Opening {
    bool wantPlaying = true;  // what to do once prerolled
    std::optional<double> heldSeek{};
    bool operator==(const Opening&) const = default;
};
struct Paused {
    bool hasPlayed = false;  // since the last preroll
    // A seek after having played: Play restarts the file from there.
    std::optional<double> reopenAt{};
    bool playAfterSeek = false;  // Play came while that seek was in flight
    std::optional<double> seekTarget{};
    bool operator==(const Paused&) const = default;
};
// The engine let go of the file at `at`: a seek or Play takes it up again.
struct StandingBy {
    double at = 0;
    bool operator==(const StandingBy&) const = default;
};
// Played to its end, and no seek since.
struct Ended {
    std::optional<double> seekTarget{};  // one in flight as the end came
    bool operator==(const Ended&) const = default;
};
struct Playing {
    std::optional<double> seekTarget{};
    bool operator==(const Playing&) const = default;
};
struct PlayingAtEnd {
    std::optional<double> seekTarget{};
    bool operator==(const PlayingAtEnd&) const = default;
};
}  // namespace state

// In the order of PlayerState, whose value is the index.
using Phase =
    std::variant<state::Empty, state::Failed, state::Stopped, state::Opening, state::Paused,
                 state::StandingBy, state::Ended, state::Playing, state::PlayingAtEnd>;
static_assert(std::variant_size_v<Phase> ==
              static_cast<std::size_t>(PlayerState::PlayingAtEnd) + 1);

// The prepared file the engine went on to, while the listener decides at the end of the
// file before whether it stays.
struct HandOver {
    std::string name, uri;
    bool operator==(const HandOver&) const = default;
};

struct MachineState {
    Phase phase;
    std::string uri;       // what the engine was given; empty when it never had the file
    bool picture = false;  // the file prerolled with pictures; kept while the next opens
    // The streams of one file share a group; a stream of another group is the next file.
    bool streamStarted = false;
    std::optional<unsigned> group;
    std::optional<HandOver> handOver;
    // The name set is being checked, off this thread; only its answer (Refused or
    // Accepted) goes on with it. Opening meanwhile, or Stopped if Stop came.
    bool checking = false;

    PlayerState kind() const { return static_cast<PlayerState>(phase.index()); }
    platform::PlayState playState() const;
    // The position asked for and not yet reached (held or in flight).
    std::optional<double> wantedPosition() const;
    // Whether a frame of the current file may be shown now: while opening with a held seek
    // the preroll frame is from the file's start, and the picture before stays.
    bool showsFrames() const;
    // Whether the engine is still on its way to the picture of the point asked for (or,
    // without pictures, to that point): opening, or a seek in flight.
    bool onItsWay() const;
    // What the stall watch looks for: a file opening, or one that should move.
    StallWatch::Phase watchPhase() const;
    bool operator==(const MachineState&) const = default;
};

namespace event {
struct SetFile {  // a name, not "Stop", not empty
    std::string name;
};
struct Refused {  // the name need not reach the engine, or its check did not answer
    std::string reason;
};
struct Accepted {  // the name may go to the engine: its uri, or why it cannot
    std::string uri, problem;
};
struct Clear {};  // "Stop" or the empty text
struct Play {};
struct Pause {};
struct Stop {};
struct Seek {
    double seconds = 0;
};
struct Prerolled {  // the pipeline's ASYNC_DONE
    bool picture = false;
};
struct Error {  // the engine's, or a file that is not regular
    std::string reason;
};
struct OpenFailed {  // the engine refused the preroll itself
    std::string reason;
};
struct Stalled {  // the watchdog
    std::string reason;
};
struct EndOfStream {};
struct EndAgain {};   // queued by Play at the end
struct ReopenDue {};  // the bound on a seek in flight that Play waits for
struct StreamStarted {
    std::optional<unsigned> group;
};
struct PreparedTaken {  // the engine's prepared file, taken from it at another stream
    std::string name, uri;
};
struct HandOverDone {};  // the listener has had its say on the end before a hand-over
struct StandBy {         // out of sight while paused, at the engine's position `at`
    double at = 0;
};
}  // namespace event

using Event = std::variant<event::SetFile, event::Refused, event::Accepted, event::Clear,
                           event::Play, event::Pause, event::Stop, event::Seek, event::Prerolled,
                           event::Error, event::OpenFailed, event::Stalled, event::EndOfStream,
                           event::EndAgain, event::ReopenDue, event::StreamStarted,
                           event::PreparedTaken, event::HandOverDone, event::StandBy>;

namespace effect {
struct CheckName {  // ask, off this thread, whether the name may go to the engine; the answer
                    // comes later as Refused or Accepted
    std::string name;
    bool operator==(const CheckName&) const = default;
};
struct TakeOver {  // the prepared file stays: it is the current one now
    std::string name;
    bool operator==(const TakeOver&) const = default;
};
struct Halt {  // READY; the engine gets `uri` back if its next file was handed to it
    bool clearPicture = false;
    std::string uri;
    bool handingOver = false;
    // The file was still opening: its reads may hold the halt, and the next file with it.
    bool opening = false;
    bool operator==(const Halt&) const = default;
};
struct Release {  // NULL: a failed source left half set up fails the next file too
    bool operator==(const Release&) const = default;
};
struct ClearMessage {
    bool operator==(const ClearMessage&) const = default;
};
struct ClearPicture {
    bool operator==(const ClearPicture&) const = default;
};
struct Open {  // give the engine the uri and preroll it paused
    std::string uri;
    bool preroll = true;  // false: given halted only (Stop came during the check)
    bool operator==(const Open&) const = default;
};
struct Preroll {  // PAUSED again, from READY
    bool operator==(const Preroll&) const = default;
};
struct SetPlaying {
    bool operator==(const SetPlaying&) const = default;
};
struct SetPaused {
    bool operator==(const SetPaused&) const = default;
};
struct SeekTo {
    double seconds = 0;
    bool operator==(const SeekTo&) const = default;
};
struct FailLater {  // Error with the reason, queued, unless the file changed meanwhile
    std::string reason;
    bool operator==(const FailLater&) const = default;
};
struct EndLater {  // EndAgain, queued, unless the file changed meanwhile
    bool operator==(const EndLater&) const = default;
};
struct ArmReopen {  // ReopenDue after the state change bound, unless the file changed
    bool operator==(const ArmReopen&) const = default;
};
struct Watch {  // restart the stall watch in this phase; its timer runs unless Off
    StallWatch::Phase phase = StallWatch::Phase::Off;
    bool operator==(const Watch&) const = default;
};
struct TakePrepared {  // take the engine's prepared file: PreparedTaken, queued
    bool operator==(const TakePrepared&) const = default;
};
// Calls out of the player: always last, and made once the effects before are carried out,
// as the listener may call back in; what it calls is handled after this event.
struct NotifyEnd {
    bool operator==(const NotifyEnd&) const = default;
};
struct Fail {  // show the error and tell the listener
    std::string reason;
    bool operator==(const Fail&) const = default;
};
struct ConcludeHandOver {  // HandOverDone, queued behind what the listener asked when told
    bool operator==(const ConcludeHandOver&) const = default;
};
}  // namespace effect

using Effect =
    std::variant<effect::CheckName, effect::TakeOver, effect::Halt, effect::Release,
                 effect::ClearMessage, effect::ClearPicture, effect::Open, effect::Preroll,
                 effect::SetPlaying, effect::SetPaused, effect::SeekTo, effect::FailLater,
                 effect::EndLater, effect::ArmReopen, effect::Watch, effect::TakePrepared,
                 effect::NotifyEnd, effect::Fail, effect::ConcludeHandOver>;

class PlayerStateMachine {
  public:
    struct Step {
        MachineState next;
        std::vector<Effect> effects;  // in the order they are to be carried out
    };
    // The table (in the source, above it) as a function.
    static Step transition(const MachineState& state, const Event& event);

    // The one place the state changes. The caller carries out the effects in order; any
    // event they cause is handled after them, from the state this one left.
    std::vector<Effect> handle(const Event& event);
    const MachineState& current() const { return state_; }

  private:
    MachineState state_;
};

}  // namespace player
