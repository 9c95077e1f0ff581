#pragma once

namespace app {
class ProgramState;
}

namespace ui {

void stopClick(app::ProgramState& a);                    // Label35
void pauseClick(app::ProgramState& a);                   // Label45 Click
void pauseDblClick(app::ProgramState& a);                // Label45 DblClick
void displaySizeClick(app::ProgramState& a, int label);  // Label21..Label24
void controlPanelClick(app::ProgramState& a);            // Label25
void tripleSizeClick(app::ProgramState& a);              // Label53
void form3KeyDown(app::ProgramState& a, int keyCode);

}  // namespace ui
