#include "ui/panel.h"

namespace ui {
// TODO(ui)
void hidePanel(app::App&) {}
void showPanel(app::App&) {}
}  // namespace ui
