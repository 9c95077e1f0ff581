#pragma once

namespace model {
class ProgramState;
}

namespace playback {

void skipClick(model::ProgramState& a);  // Label48
void backClick(model::ProgramState& a);  // Label49

}  // namespace playback
