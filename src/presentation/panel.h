// Panel show and hide. The presentation/ folder builds on the model, the player interface and
// platform/.
#pragma once

namespace model {
class ProgramState;
}

namespace presentation {

void hidePanel(model::ProgramState& a);  // Form1 Click on the background, or Enter
void showPanel(model::ProgramState& a);  // Form1 DblClick, or Esc

}  // namespace presentation
