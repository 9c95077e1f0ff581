#pragma once

namespace app {
class App;
}

namespace ui {

void stopClick(app::App& a);                    // Label35
void pauseClick(app::App& a);                   // Label45 Click
void pauseDblClick(app::App& a);                // Label45 DblClick
void displaySizeClick(app::App& a, int label);  // Label21..Label24
void controlPanelClick(app::App& a);            // Label25
void tripleSizeClick(app::App& a);              // Label53
void form3KeyDown(app::App& a, int keyCode);

}  // namespace ui
