/*
 * Places the player's surface in the canvas by its control's layout, and takes it out again in the
 * destructor. The guarded pointer reads as null if no surface was given or it has since been
 * deleted, so each use tests it first.
 */
#include "app/qt/player_area.h"

#include "app/qt/fonts_and_styles.h"
#include "model/controls.h"

namespace app::qt {

using model::Control;
using model::Layout;
using model::layoutOf;

PlayerArea::PlayerArea(QWidget* canvas, QWidget* surface) : surface_(surface) {
    if (!surface_) return;
    const Layout& l = layoutOf(Control::MediaPlayer1);
    surface_->setParent(canvas);
    surface_->setGeometry(l.rect.left, l.rect.top, l.rect.width, l.rect.height);
    surface_->setFont(controlFont(l.font));
    if (!l.toolTip.empty())
        surface_->setToolTip(
            QString::fromUtf8(l.toolTip.data(), static_cast<qsizetype>(l.toolTip.size())));
}

PlayerArea::~PlayerArea() {
    if (surface_) surface_->setParent(nullptr);
}

bool PlayerArea::contains(const QPoint& p) const {
    return surface_ && surface_->isVisible() && surface_->geometry().contains(p);
}

}  // namespace app::qt
