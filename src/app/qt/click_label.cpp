#include "app/qt/click_label.h"

#include <QMouseEvent>

namespace app::qt {

void ClickLabel::mousePressEvent(QMouseEvent* e) { e->accept(); }

void ClickLabel::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    // The release that ends a double-click is not a new click.
    if (inDoubleClick_) {
        inDoubleClick_ = false;
        return;
    }
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick)
        onClick();
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    if (e->button() != Qt::LeftButton) return;
    inDoubleClick_ = true;
    if (onDblClick) onDblClick();
}

}  // namespace app::qt
