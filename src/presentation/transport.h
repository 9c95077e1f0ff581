#pragma once

namespace model {
class ProgramState;
}

namespace presentation {

void stopClick(model::ProgramState& a);                    // Label35
void pauseClick(model::ProgramState& a);                   // Label45 Click
void pauseDblClick(model::ProgramState& a);                // Label45 DblClick
void displaySizeClick(model::ProgramState& a, int label);  // Label21..Label24
void controlPanelClick(model::ProgramState& a);            // Label25
void tripleSizeClick(model::ProgramState& a);              // Label53
void form3KeyDown(model::ProgramState& a, int keyCode);

}  // namespace presentation
