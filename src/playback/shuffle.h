// The shuffled builders.
#pragma once

namespace app {
class ProgramState;
}
namespace platform {
class Random;
}

namespace playback {

// A whole number from 0 to k: k * r rounded half to even.
int Draw(platform::Random& random, int k);

void playShuffleChannels(app::ProgramState& a);  // Label40
void playShuffleFolder(app::ProgramState& a);    // Label47: starts a one-second pending build

}  // namespace playback
