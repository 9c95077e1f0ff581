#include "player/player_state_machine.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace player {

// Readable failures: the state and the effects as one line each.
std::string describe(const Effect& effect) {
    return std::visit(
        [](const auto& e) -> std::string {
            using E = std::decay_t<decltype(e)>;
            std::ostringstream out;
            if constexpr (std::is_same_v<E, effect::CheckName>) out << "CheckName " << e.name;
            if constexpr (std::is_same_v<E, effect::TakeOver>) out << "TakeOver " << e.name;
            if constexpr (std::is_same_v<E, effect::Halt>)
                out << "Halt clear=" << e.clearPicture << " uri=" << e.uri
                    << " handingOver=" << e.handingOver << " opening=" << e.opening;
            if constexpr (std::is_same_v<E, effect::Release>) out << "Release";
            if constexpr (std::is_same_v<E, effect::ClearMessage>) out << "ClearMessage";
            if constexpr (std::is_same_v<E, effect::ClearPicture>) out << "ClearPicture";
            if constexpr (std::is_same_v<E, effect::Open>)
                out << "Open " << e.uri << (e.preroll ? "" : " halted");
            if constexpr (std::is_same_v<E, effect::Preroll>) out << "Preroll";
            if constexpr (std::is_same_v<E, effect::SetPlaying>) out << "SetPlaying";
            if constexpr (std::is_same_v<E, effect::SetPaused>) out << "SetPaused";
            if constexpr (std::is_same_v<E, effect::SeekTo>) out << "SeekTo " << e.seconds;
            if constexpr (std::is_same_v<E, effect::FailLater>) out << "FailLater " << e.reason;
            if constexpr (std::is_same_v<E, effect::EndLater>) out << "EndLater";
            if constexpr (std::is_same_v<E, effect::ArmReopen>) out << "ArmReopen";
            if constexpr (std::is_same_v<E, effect::Watch>)
                out << "Watch " << static_cast<int>(e.phase);
            if constexpr (std::is_same_v<E, effect::TakePrepared>) out << "TakePrepared";
            if constexpr (std::is_same_v<E, effect::NotifyEnd>) out << "NotifyEnd";
            if constexpr (std::is_same_v<E, effect::Fail>) out << "Fail " << e.reason;
            if constexpr (std::is_same_v<E, effect::ConcludeHandOver>) out << "ConcludeHandOver";
            return out.str();
        },
        effect);
}

namespace effect {
// Found through the effects' own namespace, as the variant's.
void PrintTo(const Effect& effect, std::ostream* out) { *out << describe(effect); }
}  // namespace effect

std::ostream& operator<<(std::ostream& out, const std::optional<double>& value) {
    if (value) return out << *value;
    return out << "-";
}

void PrintTo(const MachineState& s, std::ostream* out) {
    static const char* const names[] = {"Empty",      "Failed", "Stopped", "Opening",     "Paused",
                                        "StandingBy", "Ended",  "Playing", "PlayingAtEnd"};
    *out << names[s.phase.index()];
    if (auto* v = std::get_if<state::Stopped>(&s.phase)) *out << "{held " << v->heldSeek << "}";
    if (auto* v = std::get_if<state::Opening>(&s.phase))
        *out << "{want " << v->wantPlaying << ", held " << v->heldSeek << "}";
    if (auto* v = std::get_if<state::Paused>(&s.phase))
        *out << "{played " << v->hasPlayed << ", reopen " << v->reopenAt << ", playAfterSeek "
             << v->playAfterSeek << ", target " << v->seekTarget << "}";
    if (auto* v = std::get_if<state::StandingBy>(&s.phase)) *out << "{at " << v->at << "}";
    if (auto* v = std::get_if<state::Ended>(&s.phase)) *out << "{target " << v->seekTarget << "}";
    if (auto* v = std::get_if<state::Playing>(&s.phase)) *out << "{target " << v->seekTarget << "}";
    if (auto* v = std::get_if<state::PlayingAtEnd>(&s.phase))
        *out << "{target " << v->seekTarget << "}";
    *out << " uri=" << s.uri << " picture=" << s.picture << " stream=" << s.streamStarted << "/"
         << (s.group ? static_cast<int>(*s.group) : -1)
         << " handOver=" << (s.handOver ? s.handOver->name : "-") << " checking=" << s.checking;
}

}  // namespace player

namespace {

using namespace player;
using namespace player::state;
using namespace player::event;
using namespace player::effect;
using Effects = std::vector<Effect>;
using WatchPhase = StallWatch::Phase;
using platform::PlayState;

const std::string kUri = "file:///music/a.ogg";
const std::string kNext = "file:///music/b.ogg";

// A state with the file `kUri` given to the engine (none when Empty).
MachineState at(Phase phase, bool picture = false) {
    MachineState s;
    s.phase = phase;
    if (phase.index() != 0) s.uri = kUri;
    s.picture = picture;
    return s;
}
MachineState withUri(MachineState s, std::string uri) {
    s.uri = std::move(uri);
    return s;
}
MachineState handingOver(MachineState s) {
    s.handOver = HandOver{"/music/b.ogg", kNext};
    return s;
}

// The name set is being checked; the engine has nothing of it yet.
MachineState checked(Phase phase = Opening{}, bool picture = false) {
    MachineState s = withUri(at(phase, picture), "");
    s.checking = true;
    return s;
}

// Failed on a name the engine never had.
const MachineState kFailedBare = withUri(at(Failed{}), "");

const Watch kOff{WatchPhase::Off};
const Watch kOpening{WatchPhase::Opening};
const Watch kPlaying{WatchPhase::Playing};
// What halts the file `kUri`, and what halts an engine without a file.
Halt haltUri(bool clear, bool handOver = false, bool opening = false) {
    return Halt{clear, kUri, handOver, opening};
}
Halt haltOpening(bool clear) { return haltUri(clear, false, true); }
Halt haltBare(bool clear) { return Halt{clear, "", false, false}; }

// Paused after having played: a seek to 5 s done, in flight, and Play waiting for it.
const Paused kSeekDone{.hasPlayed = true, .reopenAt = 5.0};
const Paused kSeekInFlight{.hasPlayed = true, .reopenAt = 5.0, .seekTarget = 5.0};
const Paused kPlayWaits{
    .hasPlayed = true, .reopenAt = 5.0, .playAfterSeek = true, .seekTarget = 5.0};
// Out of sight at 7 s, the engine halted.
const StandingBy kStandingBy{7.0};

struct Row {
    const char* what;
    MachineState before;
    Event event;
    MachineState after;
    Effects effects;
};

// The table above transition(), cell by cell.
const Row kRows[] = {
    // SetFile (1): what played halts, its picture up, and the new file opens once checked.
    {"set, empty", at(Empty{}), SetFile{"/x.ogg"}, checked(),
     {haltBare(false), ClearMessage{}, CheckName{"/x.ogg"}, kOpening}},
    {"set, failed", at(Failed{}), SetFile{"/x.ogg"}, checked(),
     {haltUri(false), ClearMessage{}, CheckName{"/x.ogg"}, kOpening}},
    {"set, stopped", at(Stopped{.heldSeek = 2.0}), SetFile{"/x.ogg"}, checked(),
     {haltUri(false), ClearMessage{}, CheckName{"/x.ogg"}, kOpening}},
    // The file before may have been opening for long: the new one gets the whole bound.
    {"set, opening", at(Opening{.wantPlaying = false, .heldSeek = 3.0}), SetFile{"/x.ogg"},
     checked(), {haltOpening(false), ClearMessage{}, CheckName{"/x.ogg"}, kOpening}},
    {"set, paused", at(Paused{.hasPlayed = true}, true), SetFile{"/x.ogg"},
     checked(Opening{}, true), {haltUri(false), ClearMessage{}, CheckName{"/x.ogg"}, kOpening}},
    {"set, standing by", at(kStandingBy, true), SetFile{"/x.ogg"}, checked(Opening{}, true),
     {haltUri(false), ClearMessage{}, CheckName{"/x.ogg"}, kOpening}},
    {"set, ended with pictures", at(Ended{}, true), SetFile{"/x.ogg"}, checked(Opening{}, true),
     {haltUri(false), ClearMessage{}, CheckName{"/x.ogg"}, kOpening}},
    {"set, playing at the end", at(PlayingAtEnd{}, true), SetFile{"/x.ogg"},
     checked(Opening{}, true), {haltUri(false), ClearMessage{}, CheckName{"/x.ogg"}, kOpening}},
    {"set, playing", at(Playing{}, true), SetFile{"/x.ogg"}, checked(Opening{}, true),
     {haltUri(false), ClearMessage{}, CheckName{"/x.ogg"}, kOpening}},
    {"set, while the name before is still checked", checked(), SetFile{"/x.ogg"}, checked(),
     {haltBare(false), ClearMessage{}, CheckName{"/x.ogg"}, kOpening}},
    {"set, the prepared file during its hand-over: taken over as it plays",
     handingOver(at(Playing{})), SetFile{"/music/b.ogg"}, withUri(at(Playing{}), kNext),
     {TakeOver{"/music/b.ogg"}}},
    {"set, another file during a hand-over", handingOver(at(Playing{})), SetFile{"/x.ogg"},
     checked(), {haltUri(false, true), ClearMessage{}, CheckName{"/x.ogg"}, kOpening}},

    // Refused (2), only the check's own answer; the picture flag stays.
    {"refused", checked(Opening{}, true), Refused{"Resource not found."}, withUri(at(Empty{}, true), ""),
     {FailLater{"Resource not found."}, kOff}},
    {"refused, stopped during the check", checked(Stopped{}), Refused{"r"}, at(Empty{}),
     {FailLater{"r"}, kOff}},

    // Accepted (3), only the check's own answer: the file opens as wished meanwhile.
    {"accepted", checked(Opening{}, true), Accepted{kNext, ""}, withUri(at(Opening{}, true), kNext),
     {Open{kNext}, kOpening}},
    {"accepted, paused and a seek held meanwhile",
     checked(Opening{.wantPlaying = false, .heldSeek = 3.0}), Accepted{kNext, ""},
     withUri(at(Opening{.wantPlaying = false, .heldSeek = 3.0}), kNext), {Open{kNext}, kOpening}},
    {"accepted, stopped during the check: given halted", checked(Stopped{.heldSeek = 2.0}),
     Accepted{kNext, ""}, withUri(at(Stopped{.heldSeek = 2.0}), kNext), {Open{kNext, false}}},
    {"accepted without an engine", checked(), Accepted{"", "no engine"}, at(Empty{}),
     {FailLater{"no engine"}, kOff}},

    // While the name is checked, calls wait for its answer; a stall is the check's own.
    {"play, stopped during the check: the answer opens it", checked(Stopped{.heldSeek = 5.0}),
     Play{}, checked(Opening{.heldSeek = 5.0}), {kOpening}},
    {"stop during the check", checked(Opening{}, true), Stop{}, checked(Stopped{}, true),
     {haltBare(true), kOff}},
    {"clear during the check", checked(Opening{}, true), Clear{}, at(Empty{}),
     {ClearMessage{}, haltBare(true), kOff}},
    {"stalled: the check never answered", checked(Opening{}, true), Stalled{"s"}, kFailedBare,
     {ClearPicture{}, kOff, Fail{"s"}}},

    // Clear: Empty from everywhere, the picture gone.
    {"clear, empty", at(Empty{}), Clear{}, at(Empty{}),
     {ClearMessage{}, Halt{true, "", false}}},
    {"clear, failed", at(Failed{}), Clear{}, at(Empty{}), {ClearMessage{}, haltUri(true), kOff}},
    {"clear, stopped", at(Stopped{}), Clear{}, at(Empty{}), {ClearMessage{}, haltUri(true), kOff}},
    {"clear, opening", at(Opening{}, true), Clear{}, at(Empty{}),
     {ClearMessage{}, haltOpening(true), kOff}},
    {"clear, paused", at(Paused{}, true), Clear{}, at(Empty{}),
     {ClearMessage{}, haltUri(true), kOff}},
    {"clear, playing", at(Playing{}, true), Clear{}, at(Empty{}),
     {ClearMessage{}, haltUri(true), kOff}},
    {"clear, ended", at(Ended{}, true), Clear{}, at(Empty{}), {ClearMessage{}, haltUri(true), kOff}},
    {"clear, playing at the end", at(PlayingAtEnd{}, true), Clear{}, at(Empty{}),
     {ClearMessage{}, haltUri(true), kOff}},

    // Play (4).
    {"play, stopped: from the held seek", at(Stopped{.heldSeek = 5.0}), Play{},
     at(Opening{.heldSeek = 5.0}),
     {Preroll{}, kOpening}},
    {"play, opening: the wish on", at(Opening{.wantPlaying = false}), Play{}, at(Opening{}), {}},
    {"play, paused", at(Paused{.seekTarget = 2.0}), Play{},
     at(Playing{.seekTarget = 2.0}), {SetPlaying{}, kPlaying}},
    {"play, ended: the end again", at(Ended{}), Play{}, at(PlayingAtEnd{}),
     {EndLater{}, kPlaying}},
    {"play, ended with a seek in flight", at(Ended{.seekTarget = 2.0}), Play{},
     at(PlayingAtEnd{.seekTarget = 2.0}), {EndLater{}, kPlaying}},
    {"play, paused after a seek done: restarted from there", at(kSeekDone),
     Play{}, at(Opening{.heldSeek = 5.0}), {haltUri(false), Preroll{}, kOpening}},
    {"play, paused with that seek in flight: after it", at(kSeekInFlight),
     Play{}, at(kPlayWaits), {ArmReopen{}}},

    // Pause.
    {"pause, opening: the wish off", at(Opening{.heldSeek = 1.0}), Pause{},
     at(Opening{.wantPlaying = false, .heldSeek = 1.0}), {}},
    {"pause, paused: no Play after the seek", at(kPlayWaits), Pause{},
     at(kSeekInFlight), {}},
    {"pause, playing", at(Playing{.seekTarget = 2.0}), Pause{},
     at(Paused{.hasPlayed = true, .seekTarget = 2.0}),
     {SetPaused{}, kOff}},
    {"pause, playing again at the end: reads as the end", at(PlayingAtEnd{.seekTarget = 2.0}),
     Pause{}, at(Ended{.seekTarget = 2.0}), {SetPaused{}, kOff}},

    // Stop.
    {"stop, opening", at(Opening{.heldSeek = 4.0}, true), Stop{}, at(Stopped{}, true),
     {haltOpening(true), kOff}},
    {"stop, paused", at(kPlayWaits), Stop{}, at(Stopped{}),
     {haltUri(true), kOff}},
    {"stop, playing during a hand-over", handingOver(at(Playing{})), Stop{}, at(Stopped{}),
     {haltUri(true, true), kOff}},
    {"stop, ended", at(Ended{}, true), Stop{}, at(Stopped{}, true), {haltUri(true), kOff}},
    {"stop, playing at the end", at(PlayingAtEnd{}), Stop{}, at(Stopped{}),
     {haltUri(true), kOff}},

    // Seek: every seek restarts the watch, even one ignored.
    {"seek, empty", at(Empty{}), Seek{3}, at(Empty{}), {kOff}},
    {"seek, failed", at(Failed{}), Seek{3}, at(Failed{}), {kOff}},
    {"seek, stopped: held", at(Stopped{}), Seek{3}, at(Stopped{.heldSeek = 3.0}), {kOff}},
    {"seek, opening: held", at(Opening{}), Seek{3}, at(Opening{.heldSeek = 3.0}), {kOpening}},
    {"seek, paused before playing", at(Paused{}), Seek{3},
     at(Paused{.seekTarget = 3.0}), {SeekTo{3}, kOff}},
    {"seek, paused after playing: Play restarts from it", at(Paused{.hasPlayed = true}), Seek{3},
     at(Paused{.hasPlayed = true, .reopenAt = 3.0, .seekTarget = 3.0}), {SeekTo{3}, kOff}},
    {"seek, ended: paused, and Play restarts from it", at(Ended{}), Seek{3},
     at(Paused{.hasPlayed = true, .reopenAt = 3.0, .seekTarget = 3.0}), {SeekTo{3}, kOff}},
    {"seek, playing at the end", at(PlayingAtEnd{}), Seek{3}, at(Playing{.seekTarget = 3.0}),
     {SeekTo{3}, kPlaying}},

    // Prerolled (5).
    {"prerolled, opening to play, with pictures", at(Opening{}), Prerolled{true},
     at(Playing{}, true), {SetPlaying{}, kPlaying}},
    {"prerolled, opening paused, held seek, sound only",
     at(Opening{.wantPlaying = false, .heldSeek = 5.0}, true),
     Prerolled{false}, at(Paused{.seekTarget = 5.0}),
     {ClearPicture{}, SeekTo{5}, kOff}},
    {"prerolled, paused: the seek done", at(kSeekInFlight),
     Prerolled{true}, at(kSeekDone), {}},
    {"prerolled, paused with Play waiting: restarted from the seek",
     at(kPlayWaits), Prerolled{true}, at(Opening{.heldSeek = 5.0}),
     {haltUri(false), Preroll{}, kOpening}},
    {"prerolled, playing: the seek done", at(Playing{.seekTarget = 5.0}), Prerolled{false},
     at(Playing{}), {}},
    {"prerolled, ended: the seek done", at(Ended{.seekTarget = 5.0}), Prerolled{false},
     at(Ended{}), {}},
    {"prerolled, playing at the end: the seek done", at(PlayingAtEnd{.seekTarget = 5.0}),
     Prerolled{false}, at(PlayingAtEnd{}), {}},

    // Error (6).
    {"error, empty: the engine never had the file", at(Empty{}, true), Error{"e"}, kFailedBare,
     {ClearPicture{}, kOff, Fail{"e"}}},
    {"error, failed after a refusal", kFailedBare, Error{"e"}, kFailedBare,
     {ClearPicture{}, Fail{"e"}}},
    {"error, failed after the engine's error", at(Failed{}), Error{"e"}, at(Failed{}),
     {haltUri(true), Release{}, Fail{"e"}}},
    {"error, stopped", at(Stopped{}), Error{"e"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"e"}}},
    {"error, opening", at(Opening{}, true), Error{"e"}, at(Failed{}),
     {haltOpening(true), Release{}, kOff, Fail{"e"}}},
    {"error, paused", at(Paused{}), Error{"e"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"e"}}},
    {"error, playing", at(Playing{}), Error{"e"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"e"}}},
    {"open failed, empty", at(Empty{}), OpenFailed{"o"}, kFailedBare,
     {ClearPicture{}, kOff, Fail{"o"}}},
    {"open failed, stopped", at(Stopped{}), OpenFailed{"o"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"o"}}},
    {"open failed, opening", at(Opening{}), OpenFailed{"o"}, at(Failed{}),
     {haltOpening(true), Release{}, kOff, Fail{"o"}}},
    {"open failed, paused", at(Paused{}), OpenFailed{"o"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"o"}}},
    {"open failed, playing", at(Playing{}), OpenFailed{"o"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"o"}}},
    {"stalled, opening", at(Opening{}), Stalled{"s"}, at(Failed{}),
     {haltOpening(true), Release{}, kOff, Fail{"s"}}},
    {"stalled, playing", at(Playing{}), Stalled{"s"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"s"}}},
    {"error, standing by", at(kStandingBy, true), Error{"e"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"e"}}},
    {"error, ended", at(Ended{}), Error{"e"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"e"}}},
    {"error, playing at the end", at(PlayingAtEnd{}), Error{"e"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"e"}}},
    {"open failed, standing by", at(kStandingBy), OpenFailed{"o"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"o"}}},
    {"open failed, ended", at(Ended{}), OpenFailed{"o"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"o"}}},
    {"open failed, playing at the end", at(PlayingAtEnd{}), OpenFailed{"o"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"o"}}},
    {"stalled, playing at the end", at(PlayingAtEnd{}), Stalled{"s"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"s"}}},

    // The end.
    {"end, playing", at(Playing{.seekTarget = 1.0}), EndOfStream{}, at(Ended{.seekTarget = 1.0}),
     {kOff, NotifyEnd{}}},
    {"end, playing at the end", at(PlayingAtEnd{.seekTarget = 1.0}), EndOfStream{},
     at(Ended{.seekTarget = 1.0}), {kOff, NotifyEnd{}}},
    {"end again, playing at the end", at(PlayingAtEnd{}), EndAgain{}, at(Ended{}),
     {kOff, NotifyEnd{}}},
    {"reopen due, Play waiting", at(kPlayWaits), ReopenDue{},
     at(Opening{.heldSeek = 5.0}), {haltUri(false), Preroll{}, kOpening}},

    // Streams and the hand-over (8).
    {"first stream, noted", at(Opening{}), StreamStarted{1},
     [] { auto s = at(Opening{}); s.streamStarted = true; s.group = 1; return s; }(), {}},
    {"another group while playing: the prepared file",
     [] { auto s = at(Playing{}); s.streamStarted = true; s.group = 1; return s; }(),
     StreamStarted{2},
     [] { auto s = at(Playing{}); s.streamStarted = true; s.group = 2; return s; }(),
     {TakePrepared{}}},
    {"a stream without a group while playing",
     [] { auto s = at(Playing{}); s.streamStarted = true; s.group = 1; return s; }(),
     StreamStarted{std::nullopt},
     [] { auto s = at(Playing{}); s.streamStarted = true; return s; }(), {TakePrepared{}}},
    {"another group while playing at the end: the prepared file",
     [] { auto s = at(PlayingAtEnd{}); s.streamStarted = true; s.group = 1; return s; }(),
     StreamStarted{2},
     [] { auto s = at(PlayingAtEnd{}); s.streamStarted = true; s.group = 2; return s; }(),
     {TakePrepared{}}},
    {"another group while ended, noted only",
     [] { auto s = at(Ended{}); s.streamStarted = true; s.group = 1; return s; }(),
     StreamStarted{2},
     [] { auto s = at(Ended{}); s.streamStarted = true; s.group = 2; return s; }(), {}},
    {"a stream while standing by, noted only", at(kStandingBy), StreamStarted{2},
     [] { auto s = at(kStandingBy); s.streamStarted = true; s.group = 2; return s; }(), {}},
    {"another group while paused, noted only",
     [] { auto s = at(Paused{}); s.streamStarted = true; s.group = 1; return s; }(),
     StreamStarted{2},
     [] { auto s = at(Paused{}); s.streamStarted = true; s.group = 2; return s; }(), {}},
    {"prepared taken: the end told", at(Playing{.seekTarget = 3.0}),
     PreparedTaken{"/music/b.ogg", kNext}, handingOver(at(Playing{})),
     {NotifyEnd{}, ConcludeHandOver{}}},
    {"prepared taken, ended", at(Ended{.seekTarget = 3.0}), PreparedTaken{"/music/b.ogg", kNext},
     handingOver(at(Ended{})), {NotifyEnd{}, ConcludeHandOver{}}},
    {"prepared taken, playing at the end", at(PlayingAtEnd{.seekTarget = 3.0}),
     PreparedTaken{"/music/b.ogg", kNext}, handingOver(at(PlayingAtEnd{})),
     {NotifyEnd{}, ConcludeHandOver{}}},
    {"prepared taken, standing by", at(kStandingBy), PreparedTaken{"/music/b.ogg", kNext},
     handingOver(at(kStandingBy)), {NotifyEnd{}, ConcludeHandOver{}}},
    {"hand-over done, not taken over: the file before, halted", handingOver(at(Playing{})),
     HandOverDone{}, at(Stopped{}), {haltUri(true, true), kOff}},
    {"hand-over done, paused meanwhile", handingOver(at(Paused{.hasPlayed = true})), HandOverDone{},
     at(Stopped{}), {haltUri(true, true), kOff}},
    {"hand-over done, ended", handingOver(at(Ended{})), HandOverDone{}, at(Stopped{}),
     {haltUri(true, true), kOff}},
    {"hand-over done, playing at the end", handingOver(at(PlayingAtEnd{})), HandOverDone{},
     at(Stopped{}), {haltUri(true, true), kOff}},
    {"hand-over done, standing by", handingOver(at(kStandingBy)), HandOverDone{}, at(Stopped{}),
     {haltUri(true, true), kOff}},

    // Standing by (9): halted at the point, the picture up; a seek or Play takes it up.
    {"stand by, paused", at(Paused{.hasPlayed = true}, true), StandBy{7},
     at(kStandingBy, true), {haltUri(false)}},
    {"stand by, paused before playing, a seek in flight", at(Paused{.seekTarget = 7.0}, true),
     StandBy{7}, at(kStandingBy, true), {haltUri(false)}},
    {"stand by, paused with the next file prepared", handingOver(at(Paused{.hasPlayed = true})),
     StandBy{7}, at(kStandingBy), {haltUri(false, true)}},
    // Its picture comes with the seek that hands it back.
    {"stand by, opening paused", at(Opening{.wantPlaying = false, .heldSeek = 7.0}), StandBy{7},
     at(kStandingBy), {haltOpening(false), kOff}},
    {"seek, standing by: opens paused at the point", at(kStandingBy, true), Seek{9},
     at(Opening{.wantPlaying = false, .heldSeek = 9.0}, true), {Preroll{}, kOpening}},
    {"play, standing by: from the point held", at(kStandingBy, true), Play{},
     at(Opening{.heldSeek = 7.0}, true), {Preroll{}, kOpening}},
    {"stop, standing by", at(kStandingBy, true), Stop{}, at(Stopped{}, true),
     {haltUri(true), kOff}},
    {"clear, standing by", at(kStandingBy, true), Clear{}, at(Empty{}),
     {ClearMessage{}, haltUri(true), kOff}},
};

TEST(PlayerStateMachine, EveryCellOfTheTable) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        const auto step = PlayerStateMachine::transition(row.before, row.event);
        EXPECT_EQ(step.next, row.after);
        EXPECT_EQ(step.effects, row.effects);
    }
}

// The "-" cells: nothing changes and nothing is done.
TEST(PlayerStateMachine, IgnoredCellsChangeNothing) {
    const MachineState empty = at(Empty{}), failed = at(Failed{}),
                       stopped = at(Stopped{.heldSeek = 2.0}),
                       opening = at(Opening{.heldSeek = 2.0}), paused = at(kSeekDone),
                       standingBy = at(kStandingBy), ended = at(Ended{}), playing = at(Playing{}),
                       playingAtEnd = at(PlayingAtEnd{});
    const struct {
        Event event;
        std::vector<MachineState> states;
    } ignored[] = {
        // A late answer: the check was superseded, or the file cleared, stopped or failed.
        {Refused{"r"},
         {empty, failed, stopped, opening, paused, standingBy, ended, playing, playingAtEnd}},
        {Accepted{kNext, ""},
         {empty, failed, stopped, opening, paused, standingBy, ended, playing, playingAtEnd}},
        // What the file before does, late, while the name is checked.
        {Prerolled{true}, {checked()}},
        {StandBy{3}, {checked(Opening{.wantPlaying = false})}},
        {Play{}, {empty, failed, playing, playingAtEnd}},
        {Pause{}, {empty, failed, stopped, standingBy, ended}},
        {Stop{}, {empty, failed, stopped}},
        // The halt that stood by made the engine's word on its seek stale.
        {Prerolled{true}, {empty, failed, stopped, standingBy}},
        {OpenFailed{"o"}, {failed}},
        {Stalled{"s"}, {empty, failed, stopped, paused, standingBy, ended}},
        {EndOfStream{}, {empty, failed, stopped, opening, paused, standingBy, ended}},
        {EndAgain{}, {empty, failed, stopped, opening, paused, standingBy, ended, playing}},
        {ReopenDue{},
         {empty, failed, stopped, opening, paused, standingBy, ended, playing, playingAtEnd}},
        {HandOverDone{},
         {empty, failed, stopped, opening, paused, standingBy, ended, playing, playingAtEnd}},
        {StandBy{3},
         {empty, failed, stopped, opening, at(kPlayWaits), standingBy, ended, playing,
          playingAtEnd}},
    };
    for (const auto& cell : ignored) {
        for (const MachineState& s : cell.states) {
            const auto step = PlayerStateMachine::transition(s, cell.event);
            EXPECT_EQ(step.next, s) << "event #" << cell.event.index();
            EXPECT_TRUE(step.effects.empty()) << "event #" << cell.event.index();
        }
    }
}

TEST(PlayerStateMachine, WhatEachStateReadsAs) {
    const struct {
        MachineState state;
        PlayState plays;
        std::optional<double> position;
        bool frames;
        bool onItsWay;  // to the picture of the point asked for
    } rows[] = {
        {at(Empty{}), PlayState::Stopped, {}, false, false},
        {at(Failed{}), PlayState::Stopped, {}, false, false},
        {at(Stopped{.heldSeek = 4.0}), PlayState::Stopped, 4.0, false, false},
        {at(Opening{}), PlayState::Playing, {}, true, true},
        // The preroll frame is from the start, not from where the file is going.
        {at(Opening{.wantPlaying = false, .heldSeek = 4.0}), PlayState::Paused, 4.0, false, true},
        {at(Paused{}), PlayState::Paused, {}, true, false},
        {at(kSeekInFlight), PlayState::Paused, 5.0, true, true},
        {at(Ended{}), PlayState::Stopped, {}, true, false},
        {at(Ended{.seekTarget = 2.0}), PlayState::Stopped, 2.0, true, true},
        {at(kPlayWaits), PlayState::Playing, 5.0, true, true},
        {at(Playing{.seekTarget = 6.0}), PlayState::Playing, 6.0, true, true},
        {at(PlayingAtEnd{}), PlayState::Playing, {}, true, false},
        {at(PlayingAtEnd{.seekTarget = 6.0}), PlayState::Playing, 6.0, true, true},
        // Reads as the pause it stands for; nothing more is to come.
        {at(kStandingBy), PlayState::Paused, 7.0, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.state));
        EXPECT_EQ(row.state.playState(), row.plays);
        EXPECT_EQ(row.state.wantedPosition(), row.position);
        EXPECT_EQ(row.state.showsFrames(), row.frames);
        EXPECT_EQ(row.state.onItsWay(), row.onItsWay);
    }
}

// Drives one machine as the adapter does, carrying out nothing.
struct Driven {
    PlayerStateMachine machine;
    Effects send(const Event& event) { return machine.handle(event); }
    // `kUri` set, checked and opening.
    void open() {
        send(SetFile{"/music/a.ogg"});
        send(Accepted{kUri, ""});
    }
    PlayerState kind() const { return machine.current().kind(); }
};

TEST(PlayerStateMachine, APreparedFileTakenOverPlaysOnWithoutAHalt) {
    Driven d;
    EXPECT_EQ(d.send(SetFile{"/music/a.ogg"}),
              (Effects{haltBare(false), ClearMessage{}, CheckName{"/music/a.ogg"}, kOpening}));
    d.send(Accepted{kUri, ""});
    d.send(StreamStarted{7});
    d.send(Prerolled{false});
    ASSERT_EQ(d.kind(), PlayerState::Playing);
    EXPECT_EQ(d.send(StreamStarted{7}), Effects{});  // another stream of the same file
    EXPECT_EQ(d.send(StreamStarted{8}), Effects{TakePrepared{}});
    EXPECT_EQ(d.send(PreparedTaken{"/music/b.ogg", kNext}),
              (Effects{NotifyEnd{}, ConcludeHandOver{}}));
    // The listener, told the end, starts the prepared file.
    EXPECT_EQ(d.send(SetFile{"/music/b.ogg"}), Effects{TakeOver{"/music/b.ogg"}});
    EXPECT_EQ(d.send(HandOverDone{}), Effects{});
    EXPECT_EQ(d.kind(), PlayerState::Playing);
    EXPECT_EQ(d.machine.current().uri, kNext);
    // Its own end is the next file's start, as for the first.
    EXPECT_EQ(d.send(StreamStarted{9}), Effects{TakePrepared{}});
}

TEST(PlayerStateMachine, APreparedFileNotStartedLeavesTheFileBeforeToPlayAgain) {
    Driven d;
    d.open();
    d.send(Prerolled{false});
    d.send(StreamStarted{1});
    d.send(StreamStarted{2});
    d.send(PreparedTaken{"/music/b.ogg", kNext});
    // The listener starts nothing: the engine, already on the next file, is halted and
    // given the one before back, so Play starts that again.
    EXPECT_EQ(d.send(HandOverDone{}), (Effects{haltUri(true, true), kOff}));
    EXPECT_EQ(d.kind(), PlayerState::Stopped);
    EXPECT_EQ(d.send(Play{}), (Effects{Preroll{}, kOpening}));
    // Its streams are told from scratch.
    EXPECT_EQ(d.send(StreamStarted{2}), Effects{});
}

TEST(PlayerStateMachine, ASeekWhilePausedAfterPlayingRestartsTheFileFromThere) {
    Driven d;
    d.open();
    d.send(Pause{});
    d.send(Prerolled{true});
    d.send(Play{});
    d.send(Pause{});
    EXPECT_EQ(d.send(Seek{5}), (Effects{SeekTo{5}, kOff}));
    EXPECT_EQ(d.send(Play{}), Effects{ArmReopen{}});
    EXPECT_EQ(d.machine.current().playState(), PlayState::Playing);
    // The seek done: the file again from its point, playing.
    EXPECT_EQ(d.send(Prerolled{true}), (Effects{haltUri(false), Preroll{}, kOpening}));
    EXPECT_EQ(d.machine.current().wantedPosition(), 5.0);
    EXPECT_EQ(d.send(Prerolled{true}), (Effects{SeekTo{5}, SetPlaying{}, kPlaying}));
    // A Pause while the seek is in flight cancels the Play that waits for it.
    d.send(Pause{});
    d.send(Seek{8});
    d.send(Play{});
    d.send(Pause{});
    EXPECT_EQ(d.send(ReopenDue{}), Effects{});
    EXPECT_EQ(d.send(Prerolled{true}), Effects{});
    EXPECT_EQ(d.kind(), PlayerState::Paused);
}

// Behind the enlarged window and back: the point handed back opens paused, and Play after
// its picture goes straight on, without the restart a seek after playing needs.
TEST(PlayerStateMachine, StandingByTheHandBackOpensPausedAtThePointThenPlays) {
    Driven d;
    d.open();
    d.send(Prerolled{true});
    d.send(Pause{});
    EXPECT_EQ(d.send(StandBy{3}), Effects{haltUri(false)});
    EXPECT_EQ(d.kind(), PlayerState::StandingBy);
    EXPECT_EQ(d.send(Prerolled{true}), Effects{});  // stale: the halt made it so
    EXPECT_EQ(d.send(Seek{9}), (Effects{Preroll{}, kOpening}));
    EXPECT_EQ(d.machine.current().playState(), PlayState::Paused);
    EXPECT_EQ(d.send(Prerolled{true}), (Effects{SeekTo{9}, kOff}));
    EXPECT_TRUE(d.machine.current().onItsWay());
    EXPECT_EQ(d.send(Prerolled{true}), Effects{});
    EXPECT_FALSE(d.machine.current().onItsWay());
    EXPECT_EQ(d.send(Play{}), (Effects{SetPlaying{}, kPlaying}));
}

TEST(PlayerStateMachine, PlayAtTheEndEndsAgainUnlessASeekCameBetween) {
    Driven d;
    d.open();
    d.send(Prerolled{false});
    EXPECT_EQ(d.send(EndOfStream{}), (Effects{kOff, NotifyEnd{}}));
    EXPECT_EQ(d.kind(), PlayerState::Ended);
    EXPECT_EQ(d.machine.current().playState(), PlayState::Stopped);
    EXPECT_EQ(d.send(Play{}), (Effects{EndLater{}, kPlaying}));
    EXPECT_EQ(d.kind(), PlayerState::PlayingAtEnd);
    EXPECT_EQ(d.send(EndAgain{}), (Effects{kOff, NotifyEnd{}}));
    d.send(Play{});
    d.send(Seek{1});
    EXPECT_EQ(d.send(EndAgain{}), Effects{});
    EXPECT_EQ(d.kind(), PlayerState::Playing);
}

TEST(PlayerStateMachine, AStallFailsOnlyAFileThatShouldMove) {
    Driven d;
    d.open();
    d.send(Pause{});
    d.send(Prerolled{true});
    EXPECT_EQ(d.send(Stalled{"playback stalled"}), Effects{});
    d.send(Play{});
    EXPECT_EQ(d.send(Stalled{"playback stalled"}),
              (Effects{haltUri(true), Release{}, kOff, Fail{"playback stalled"}}));
    EXPECT_FALSE(d.machine.current().picture);
    // The next file is watched from its own start.
    EXPECT_EQ(d.send(SetFile{"/music/b.ogg"}),
              (Effects{haltUri(false), ClearMessage{}, CheckName{"/music/b.ogg"}, kOpening}));
    EXPECT_EQ(d.send(Accepted{kNext, ""}), (Effects{Open{kNext}, kOpening}));
}

TEST(PlayerStateMachine, ABadNameFailsLaterWithoutTheEngine) {
    Driven d;
    d.send(SetFile{"/nothing"});
    EXPECT_EQ(d.send(Refused{"Resource not found."}),
              (Effects{FailLater{"Resource not found."}, kOff}));
    EXPECT_EQ(d.kind(), PlayerState::Empty);
    EXPECT_EQ(d.send(Error{"Resource not found."}),
              (Effects{ClearPicture{}, kOff, Fail{"Resource not found."}}));
    EXPECT_EQ(d.kind(), PlayerState::Failed);
}

}  // namespace
