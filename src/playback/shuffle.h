// The shuffled builders.
#pragma once

namespace model {
class ProgramState;
}
namespace platform {
class Random;
}

namespace playback {

struct PlaybackState;

// A whole number from 0 to k: k * r rounded half to even.
int Draw(platform::Random& random, int k);

void playShuffleChannels(model::ProgramState& a);  // Label40
// Label47: starts a one-second pending build.
void playShuffleFolder(model::ProgramState& a, PlaybackState& p);

}  // namespace playback
