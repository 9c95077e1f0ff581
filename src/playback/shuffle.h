// The shuffled builders.
#pragma once

namespace app {
class App;
class Random;
}  // namespace app

namespace playback {

// A whole number from 0 to k: k * r rounded half to even.
int Draw(app::Random& random, int k);

void playShuffleChannels(app::App& a);  // Label40
void playShuffleFolder(app::App& a);    // Label47: starts a one-second pending build

}  // namespace playback
