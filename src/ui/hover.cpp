#include "ui/hover.h"

namespace ui {
// TODO(ui)
void hoverPass(app::App&) {}
}  // namespace ui
