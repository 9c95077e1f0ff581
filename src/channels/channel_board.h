// The twenty channels and the Reset button. Builds on the model and the player interface.
#pragma once

#include <string>
#include <string_view>

#include "model/controls.h"

namespace app {
class ProgramState;
}

namespace channels {

using app::kChannelCount;
using app::placeholder;  // "ch.1" .. "ch.20"

// Whether the text is exactly that channel's own placeholder.
bool isUnassigned(std::string_view text, int channel);

const std::string& channelText(const app::ProgramState& a, int channel);
void setChannelText(app::ProgramState& a, int channel, std::string_view text);

void channelClick(app::ProgramState& a, int channel);
void channelDblClick(app::ProgramState& a, int channel);
void resetClick(app::ProgramState& a);
void resetDblClick(app::ProgramState& a);

}  // namespace channels
