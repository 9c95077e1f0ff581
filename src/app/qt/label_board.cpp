#include "app/qt/label_board.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include "app/qt/label_access.h"

namespace app::qt {

using model::Control;

LabelBoard::LabelBoard(QWidget* parent) : QWidget(parent) {
    installLabelAccess();
    // The board paints the ground under every label itself, so nothing under it paints.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves end here rather than climbing to the window: the hover pass hears of them
    // from the window's own event, and the tip follows them.
    setMouseTracking(true);
}

void LabelBoard::place(Control c, const QRect& rect, const QFont& font) {
    Label& l = at(c);
    update(l.ink);
    l.rect = rect;
    l.font = font;
    layOut(l);
    update(l.ink);
}

void LabelBoard::setText(Control c, const QString& shown, const QString& name) {
    Label& l = at(c);
    if (l.name != name) {
        l.name = name;
        labelRenamed(*this, c);
    }
    if (l.shown == shown) return;
    update(l.ink);
    l.shown = shown;
    layOut(l);
    update(l.ink);
}

void LabelBoard::setTip(Control c, const QString& tip) { at(c).tip = tip; }

void LabelBoard::setColour(Control c, const QColor& colour) {
    Label& l = at(c);
    if (l.colour == colour) return;
    l.colour = colour;
    // Only the text's own pixels change: the rest of the rectangle (720 pixels wide for a
    // channel) and the neighbours it overlaps stay as they are.
    if (l.visible) recoloured_ += l.ink;
}

void LabelBoard::showColours() {
    if (recoloured_.isEmpty()) return;
    repaint(recoloured_);
    recoloured_ = QRegion();
}

void LabelBoard::setLabelVisible(Control c, bool visible) {
    Label& l = at(c);
    if (l.visible == visible) return;
    l.visible = visible;
    update(l.ink);
    labelShownOrHidden(*this, c);
}

void LabelBoard::layOut(Label& l) {
    l.laidOut.setTextFormat(Qt::PlainText);
    l.laidOut.setText(l.shown);
    l.laidOut.prepare(QTransform(), l.font);
    if (l.shown.isEmpty()) {
        l.ink = QRect();
        return;
    }
    const QFontMetricsF fm(l.font);
    // The glyphs' ink may reach past the advance and the line (an italic's overhang, an
    // accent above a capital), so both are covered, with a pixel spare for antialiasing.
    const QRectF line(QPointF(0, 0), l.laidOut.size());
    const QRectF glyphs = fm.tightBoundingRect(l.shown).translated(0, fm.ascent());
    const QRect ink = line.toAlignedRect() | glyphs.toAlignedRect().adjusted(-1, -1, 1, 1);
    l.ink = ink.translated(l.rect.topLeft()) & l.rect;
}

void LabelBoard::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QRegion& exposed = e->region();
    const QRect bounds = e->rect();
    const bool oneRect = exposed.rectCount() == 1;
    // Every fill and every text goes through a clip of one rectangle: the raster engine
    // fills, and blends each glyph that lies inside it, straight, where a clip of several
    // rectangles is first made into a table of spans as tall as the widget.
    const QColor ground = palette().color(QPalette::Window);
    for (const QRect& r : exposed) {
        p.setClipRect(r);
        p.fillRect(r, ground);
    }
    // In the order they were made: where texts overlap, the later one is drawn over.
    for (const Label& l : labels_) {
        if (!l.visible || !bounds.intersects(l.ink) || (!oneRect && !exposed.intersects(l.ink)))
            continue;
        p.setFont(l.font);
        p.setPen(l.colour);
        // The ink is all the text may cover, cut to the label's rectangle.
        p.setClipRect(l.ink);
        p.drawStaticText(l.rect.topLeft(), l.laidOut);
    }
}

std::optional<Control> LabelBoard::labelAt(QPoint p) const {
    for (int i = kLabelCount; i >= 1; --i) {
        const Label& l = labels_[static_cast<std::size_t>(i - 1)];
        if (l.visible && l.rect.contains(p)) return model::labelControl(i);
    }
    return std::nullopt;
}

void LabelBoard::press(Control c) {
    QMetaObject::invokeMethod(
        this,
        [this, c] {
            if (onClick) onClick(c);
        },
        Qt::QueuedConnection);
}

bool LabelBoard::event(QEvent* e) {
    if (e->type() != QEvent::ToolTip) return QWidget::event(e);
    const auto* help = static_cast<QHelpEvent*>(e);
    const std::optional<Control> c = labelAt(help->pos());
    if (c && !at(*c).tip.isEmpty()) {
        // Bound to the label: the tip goes once the pointer leaves it.
        QToolTip::showText(help->globalPos(), at(*c).tip, this, at(*c).rect);
        return true;
    }
    QToolTip::hideText();
    e->ignore();
    return true;
}

// Over the ground between labels the window's own click and double-click apply: the
// press is left to it, and so are the release and the double-click that follow.
void LabelBoard::mousePressEvent(QMouseEvent* e) {
    takePress(e);
    e->setAccepted(pressed_.has_value());
}

void LabelBoard::takePress(const QMouseEvent* e) {
    // A further button pressed while one is held stays with the label the first went to.
    if (e->buttons() == e->button()) pressed_ = labelAt(e->position().toPoint());
}

void LabelBoard::mouseReleaseEvent(QMouseEvent* e) {
    if (!pressed_) {
        e->ignore();
        return;
    }
    const Control c = *pressed_;
    if (e->buttons() == Qt::NoButton) pressed_.reset();
    e->accept();
    // The release that ends a double-click is not a new click.
    if (inDoubleClick_) {
        inDoubleClick_ = false;
        return;
    }
    if (e->button() == Qt::LeftButton && at(c).rect.contains(e->position().toPoint()) && onClick)
        onClick(c);
}

void LabelBoard::mouseDoubleClickEvent(QMouseEvent* e) {
    takePress(e);
    if (!pressed_) {
        e->ignore();
        return;
    }
    e->accept();
    if (e->button() != Qt::LeftButton) return;
    inDoubleClick_ = true;
    if (onDblClick) onDblClick(*pressed_);
}

void LabelBoard::mouseMoveEvent(QMouseEvent* e) { e->accept(); }

}  // namespace app::qt
