#include "playback/skip_back.h"

#include <cstdint>

#include "channels/channel_board.h"
#include "model/program_state.h"
#include "playback/play_queue.h"

namespace playback {
namespace {

using model::Mode;

// Every queue mode wraps at both ends. A PlayIndex outside the queue (left by a
// builder that queued nothing, or by an older queue) is first brought back into it,
// so the player is only ever given one of the queue's entries.
void skipInQueue(model::ProgramState& a) {
    const std::int16_t count = a.store.List1.count();
    if (count == 0) return;
    const auto last = static_cast<std::int16_t>(count - 1);
    a.PlayIndex = a.PlayIndex < 0 || a.PlayIndex >= last
                      ? std::int16_t{0}
                      : static_cast<std::int16_t>(a.PlayIndex + 1);
    startEntry(a, a.PlayIndex);
}

void backInQueue(model::ProgramState& a) {
    const std::int16_t count = a.store.List1.count();
    if (count == 0) return;
    const auto last = static_cast<std::int16_t>(count - 1);
    a.PlayIndex =
        a.PlayIndex <= 0 || a.PlayIndex > last ? last : static_cast<std::int16_t>(a.PlayIndex - 1);
    startEntry(a, a.PlayIndex);
}

}  // namespace

void skipClick(model::ProgramState& a) {
    if (isQueueMode(a.mode())) return skipInQueue(a);
    if (a.mode() == Mode::Channel) {
        const int marker = a.channelMarker();
        if (marker < 1 || marker > channels::kChannelCount) return;
        channels::channelClick(a, marker == channels::kChannelCount ? 1 : marker + 1);
    }
}

void backClick(model::ProgramState& a) {
    if (isQueueMode(a.mode())) return backInQueue(a);
    if (a.mode() == Mode::Channel) {
        const int marker = a.channelMarker();
        if (marker < 1 || marker > channels::kChannelCount) return;
        channels::channelClick(a, marker == 1 ? channels::kChannelCount : marker - 1);
    }
}

}  // namespace playback
