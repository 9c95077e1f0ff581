#include "app/qt/motion_gate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace app::qt {

bool MotionGate::wantsMotion(const QWidget* w) {
    return w->hasMouseTracking() || w->testAttribute(Qt::WA_Hover) ||
           w->testAttribute(Qt::WA_SetCursor) || !w->toolTip().isEmpty();
}

MotionGate::~MotionGate() {
    if (qApp) qApp->removeEventFilter(&changes_);
}

void MotionGate::watch() {
    QWindow* handle = window_.windowHandle();
    if (!handle || handle == watched_) return;
    if (watched_) watched_->removeEventFilter(this);
    // An object's own filters run after the application's: those still see the move.
    handle->installEventFilter(this);
    // Changes to the widgets, wherever they are sent; the application's filter sees them
    // all before the widget's own handlers.
    qApp->installEventFilter(&changes_);
    watched_ = handle;
    wantsKnown_ = false;
}

bool MotionGate::changesWants(QEvent::Type t) {
    switch (t) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ToolTipChange:
        case QEvent::MouseTrackingChange:
        case QEvent::CursorChange:
        case QEvent::Polish:  // a style may ask for hover here
        case QEvent::StyleChange:
        case QEvent::ParentChange:
        case QEvent::ChildAdded:
        case QEvent::ChildRemoved:
            return true;
        default:
            return false;
    }
}

void MotionGate::gatherWants(const QWidget* w) {
    for (const QObject* o : w->children()) {
        if (!o->isWidgetType()) continue;
        const auto* child = static_cast<const QWidget*>(o);
        if (child->isWindow() || child->isHidden()) continue;
        // A widget's children lie inside it: a widget that wants moves covers them.
        if (wantsMotion(child))
            wants_ += QRect(child->mapTo(&window_, QPoint(0, 0)), child->size());
        else
            gatherWants(child);
    }
}

bool MotionGate::wantedAt(QPoint p) {
    if (!wantsKnown_) {
        wants_ = QRegion();
        if (wantsMotion(&window_))
            wants_ = window_.rect();
        else
            gatherWants(&window_);
        wantsKnown_ = true;
    }
    return wants_.contains(p);
}

bool MotionGate::drops(QPoint p) { return !lastWants_ && !wantedAt(p); }

bool MotionGate::ChangeWatch::eventFilter(QObject* watched, QEvent* e) {
    if (gate_.wantsKnown_ && changesWants(e->type()) && watched->isWidgetType())
        gate_.wantsKnown_ = false;
    return false;
}

bool MotionGate::eventFilter(QObject*, QEvent* e) { return !passMove(e); }

bool MotionGate::passMove(QEvent* e) {
    if (e->type() != QEvent::MouseMove || !e->spontaneous()) return true;
    const auto* move = static_cast<QMouseEvent*>(e);
    if (move->buttons() != Qt::NoButton) {
        lastWants_ = true;
        return true;
    }
    const bool wants = wantedAt(move->position().toPoint());
    // Leaving a widget that wants motion is news to it as well.
    const bool pass = wants || lastWants_;
    lastWants_ = wants;
    return pass;
}

}  // namespace app::qt
