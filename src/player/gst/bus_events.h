// The engine's bus messages as the machine's events.
#pragma once

#include <gst/gst.h>

#include <optional>

#include "player/player_state_machine.h"

namespace player::gst {

// The event for a message the bus handler lets through, or none. `videoStreams` is what
// the pipeline holds when it prerolled.
std::optional<Event> eventOf(GstMessage* message, int videoStreams);

}  // namespace player::gst
