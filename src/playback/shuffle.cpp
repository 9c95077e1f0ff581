#include "playback/shuffle.h"

namespace playback {

// TODO(playback)
int Draw(app::Random&, int) { return 0; }
void playShuffleChannels(app::App&) {}
void playShuffleFolder(app::App&) {}
void cancelPendingShuffle(app::App&) {}

}  // namespace playback
