#include "playback/skip_back.h"

namespace playback {

// TODO(playback)
void skipClick(app::App&) {}
void backClick(app::App&) {}

}  // namespace playback
