#include "ui/audio_level.h"

namespace ui {
// TODO(ui)
void muteClick(app::App&) {}
void levelClick(app::App&) {}
void levelDblClick(app::App&) {}
void sliderChange(app::App&) {}
}  // namespace ui
