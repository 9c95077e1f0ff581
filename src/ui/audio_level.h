#pragma once

namespace app {
class App;
}

namespace ui {

void muteClick(app::App& a);      // Label41
void levelClick(app::App& a);     // Label51 Click
void levelDblClick(app::App& a);  // Label51 DblClick
void sliderChange(app::App& a);   // HScroll1 Change

}  // namespace ui
