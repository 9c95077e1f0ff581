#include "ui/transport.h"

namespace ui {
// TODO(ui)
void stopClick(app::App&) {}
void pauseClick(app::App&) {}
void pauseDblClick(app::App&) {}
void displaySizeClick(app::App&, int) {}
void controlPanelClick(app::App&) {}
void tripleSizeClick(app::App&) {}
void form3KeyDown(app::App&, int) {}
}  // namespace ui
