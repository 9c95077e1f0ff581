// Panel show and hide. The ui/ folder builds on the model, the player interface and platform/.
#pragma once

namespace app {
class ProgramState;
}

namespace ui {

void hidePanel(app::ProgramState& a);  // Form1 Click on the background, or Enter
void showPanel(app::ProgramState& a);  // Form1 DblClick, or Esc

}  // namespace ui
