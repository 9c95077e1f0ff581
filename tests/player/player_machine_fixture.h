// What the state machine's tests share: readable failures, and the states and effects
// the tables and sequences are written in.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "player/player_state_machine.h"

namespace player {

// Readable failures: the state and the effects as one line each.
inline std::string describe(const Effect& effect) {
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
inline void PrintTo(const Effect& effect, std::ostream* out) { *out << describe(effect); }
}  // namespace effect

inline std::ostream& operator<<(std::ostream& out, const std::optional<double>& value) {
    if (value) return out << *value;
    return out << "-";
}

inline void PrintTo(const MachineState& s, std::ostream* out) {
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

namespace machine_tests {

using namespace player;
using namespace player::state;
using namespace player::event;
using namespace player::effect;
using Effects = std::vector<Effect>;
using WatchPhase = StallWatch::Phase;
using platform::PlayState;

inline const std::string kUri = "file:///music/a.ogg";
inline const std::string kNext = "file:///music/b.ogg";

// A state with the file `kUri` given to the engine (none when Empty).
inline MachineState at(Phase phase, bool picture = false) {
    MachineState s;
    s.phase = phase;
    if (phase.index() != 0) s.uri = kUri;
    s.picture = picture;
    return s;
}
inline MachineState withUri(MachineState s, std::string uri) {
    s.uri = std::move(uri);
    return s;
}
inline MachineState handingOver(MachineState s) {
    s.handOver = HandOver{"/music/b.ogg", kNext};
    return s;
}

// The name set is being checked; the engine has nothing of it yet.
inline MachineState checked(Phase phase = Opening{}, bool picture = false) {
    MachineState s = withUri(at(phase, picture), "");
    s.checking = true;
    return s;
}

// Failed on a name the engine never had.
inline const MachineState kFailedBare = withUri(at(Failed{}), "");

inline const Watch kOff{WatchPhase::Off};
inline const Watch kOpening{WatchPhase::Opening};
inline const Watch kPlaying{WatchPhase::Playing};
// What halts the file `kUri`, and what halts an engine without a file.
inline Halt haltUri(bool clear, bool handOver = false, bool opening = false) {
    return Halt{clear, kUri, handOver, opening};
}
inline Halt haltOpening(bool clear) { return haltUri(clear, false, true); }
inline Halt haltBare(bool clear) { return Halt{clear, "", false, false}; }

// Paused after having played: a seek to 5 s done, in flight, and Play waiting for it.
inline const Paused kSeekDone{.hasPlayed = true, .reopenAt = 5.0};
inline const Paused kSeekInFlight{.hasPlayed = true, .reopenAt = 5.0, .seekTarget = 5.0};
inline const Paused kPlayWaits{
    .hasPlayed = true, .reopenAt = 5.0, .playAfterSeek = true, .seekTarget = 5.0};
// Out of sight at 7 s, the engine halted.
inline const StandingBy kStandingBy{7.0};

}  // namespace machine_tests
