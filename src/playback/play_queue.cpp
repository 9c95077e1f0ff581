#include "playback/play_queue.h"

namespace playback {

// TODO(playback)
void startEntry(app::App&, std::int16_t) {}
bool matchesPass(const std::string&, int) { return false; }
void endOfStream(app::App&) {}
void playError(app::App&, const std::string&) {}
void playAllChannels(app::App&) {}
void playAllFolder(app::App&) {}

}  // namespace playback
