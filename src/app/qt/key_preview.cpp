/*
 * Serves application-wide event filters, which meet an unaccepted key press again at each parent
 * it climbs to, so only the first delivery is reported.
 */
#include "app/qt/key_preview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "model/controls.h"

namespace app::qt {

using model::kKeyEnter;
using model::kKeyEsc;

int previewedKey(QObject* watched, QEvent* e, const QWidget* window) {
    if (e->type() != QEvent::KeyPress || !watched->isWidgetType()) return -1;
    auto* w = static_cast<QWidget*>(watched);
    const QWidget* focus = QApplication::focusWidget();
    // With no focus widget the key goes to the window itself, which then counts as the first
    // receiver.
    const bool first = focus ? w == focus : w == window;
    if (!first || w->window() != window) return -1;
    switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return kKeyEnter;
        case Qt::Key_Escape:
            return kKeyEsc;
        default:
            return 0;
    }
}

}  // namespace app::qt
