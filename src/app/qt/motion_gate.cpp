#include "app/qt/motion_gate.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace app::qt {

bool MotionGate::wantsMotion(const QWidget* w) {
    return w->hasMouseTracking() || w->testAttribute(Qt::WA_Hover) ||
           w->testAttribute(Qt::WA_SetCursor) || !w->toolTip().isEmpty();
}

void MotionGate::watch() {
    QWindow* handle = window_.windowHandle();
    if (!handle || handle == watched_) return;
    if (watched_) watched_->removeEventFilter(this);
    // An object's own filters run after the application's: those still see the move.
    handle->installEventFilter(this);
    watched_ = handle;
}

bool MotionGate::eventFilter(QObject*, QEvent* e) {
    if (e->type() != QEvent::MouseMove || !e->spontaneous()) return false;
    const auto* move = static_cast<QMouseEvent*>(e);
    if (move->buttons() != Qt::NoButton) {
        last_ = nullptr;
        lastWants_ = true;
        return false;
    }
    QWidget* under = window_.childAt(move->position().toPoint());
    if (!under) under = &window_;
    const bool wants = wantsMotion(under);
    // Leaving a widget that wants motion is news to it as well.
    const bool pass = wants || lastWants_;
    if (pass) {
        last_ = under;
        lastWants_ = wants;
    }
    return !pass;
}

}  // namespace app::qt
