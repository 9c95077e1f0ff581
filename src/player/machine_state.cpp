// What each of the player's states reads as, to the program and to the adapter.
#include "player/player_state_machine.h"

namespace player {

namespace {

// The seek in flight, in the states that prerolled.
const std::optional<double>* seekTarget(const Phase& phase) {
    return std::visit(
        [](const auto& s) -> const std::optional<double>* {
            if constexpr (requires { s.seekTarget; })
                return &s.seekTarget;
            else
                return nullptr;
        },
        phase);
}

}  // namespace

platform::PlayState MachineState::playState() const {
    using platform::PlayState;
    switch (kind()) {
        case PlayerState::Opening:
            return std::get<state::Opening>(phase).wantPlaying ? PlayState::Playing
                                                               : PlayState::Paused;
        case PlayerState::Paused:
            return std::get<state::Paused>(phase).playAfterSeek ? PlayState::Playing
                                                                : PlayState::Paused;
        case PlayerState::StandingBy:
            return PlayState::Paused;
        case PlayerState::Playing:
        case PlayerState::PlayingAtEnd:
            return PlayState::Playing;
        case PlayerState::Empty:
        case PlayerState::Failed:
        case PlayerState::Stopped:
        case PlayerState::Ended:
            break;
    }
    return PlayState::Stopped;
}

std::optional<double> MachineState::wantedPosition() const {
    if (auto* stopped = std::get_if<state::Stopped>(&phase)) return stopped->heldSeek;
    if (auto* opening = std::get_if<state::Opening>(&phase)) return opening->heldSeek;
    if (auto* by = std::get_if<state::StandingBy>(&phase)) return by->at;
    if (auto* target = seekTarget(phase)) return *target;
    return std::nullopt;
}

bool MachineState::showsFrames() const {
    switch (kind()) {
        case PlayerState::Opening:
            return !std::get<state::Opening>(phase).heldSeek;
        case PlayerState::Paused:
        case PlayerState::StandingBy:
        case PlayerState::Ended:
        case PlayerState::Playing:
        case PlayerState::PlayingAtEnd:
            return true;
        case PlayerState::Empty:
        case PlayerState::Failed:
        case PlayerState::Stopped:
            break;
    }
    return false;
}

bool MachineState::onItsWay() const {
    if (auto* target = seekTarget(phase)) return target->has_value();
    return kind() == PlayerState::Opening;
}

StallWatch::Phase MachineState::watchPhase() const {
    switch (kind()) {
        case PlayerState::Opening:
            return StallWatch::Phase::Opening;
        case PlayerState::Playing:
        case PlayerState::PlayingAtEnd:
            return StallWatch::Phase::Playing;
        case PlayerState::Empty:
        case PlayerState::Failed:
        case PlayerState::Stopped:
        case PlayerState::Paused:
        case PlayerState::StandingBy:
        case PlayerState::Ended:
            break;
    }
    return StallWatch::Phase::Off;
}

}  // namespace player
