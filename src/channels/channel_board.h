// The twenty channels and the Reset button. Builds on the model and the player interface.
#pragma once

#include <string>
#include <string_view>

#include "model/controls.h"

namespace model {
class ProgramState;
}

namespace channels {

using model::kChannelCount;
using model::placeholder;  // "ch.1" .. "ch.20"

// Whether the text is exactly that channel's own placeholder.
bool isUnassigned(std::string_view text, int channel);

const std::string& channelText(const model::ProgramState& a, int channel);
void setChannelText(model::ProgramState& a, int channel, std::string_view text);

void channelClick(model::ProgramState& a, int channel);
void channelDblClick(model::ProgramState& a, int channel);
void resetClick(model::ProgramState& a);
void resetDblClick(model::ProgramState& a);

}  // namespace channels
