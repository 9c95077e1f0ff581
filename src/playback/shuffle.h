// The shuffled builders.
#pragma once

namespace model {
class ProgramState;
}
namespace platform {
class Random;
}

namespace playback {

// A whole number from 0 to k: k * r rounded half to even.
int Draw(platform::Random& random, int k);

void playShuffleChannels(model::ProgramState& a);  // Label40
void playShuffleFolder(model::ProgramState& a);    // Label47: starts a one-second pending build

}  // namespace playback
