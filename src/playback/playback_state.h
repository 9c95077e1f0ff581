// What playback keeps between events that is no part of the program's plain state: the
// program's top layer owns it and hands it to the handlers that need it.
#pragma once

#include "platform/services.h"

namespace playback {

struct PlaybackState {
    // The "Play Shuffle Folder" build waiting out its pause; 0 when none.
    platform::Scheduler::Id pendingFolderShuffle = 0;
};

}  // namespace playback
