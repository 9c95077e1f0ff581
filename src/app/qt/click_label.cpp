#include "app/qt/click_label.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace app::qt {

void ClickLabel::setCaption(const QString& text) {
    if (text == this->text()) return;
    setText(text);
    layOut();
}

void ClickLabel::setColour(const QColor& colour) {
    if (colour == colour_) return;
    colour_ = colour;
    // Only the text's own pixels change: the rest of the rectangle (720 pixels wide for a
    // channel) and the neighbours it overlaps stay as they are.
    update(ink_);
}

void ClickLabel::layOut() {
    laidOut_.setTextFormat(Qt::PlainText);
    laidOut_.setText(text());
    laidOut_.prepare(QTransform(), font());
    if (text().isEmpty()) {
        ink_ = QRect();
        return;
    }
    const QFontMetricsF fm(font());
    // The glyphs' ink may reach past the advance and the line (an italic's overhang, an
    // accent above a capital), so both are covered, with a pixel spare for antialiasing.
    const QRectF line(QPointF(0, 0), laidOut_.size());
    const QRectF glyphs = fm.tightBoundingRect(text()).translated(0, fm.ascent());
    ink_ = (line.toAlignedRect() | glyphs.toAlignedRect().adjusted(-1, -1, 1, 1)) & rect();
}

void ClickLabel::paintEvent(QPaintEvent*) {
    if (text().isEmpty()) return;
    if (laidOut_.text() != text()) layOut();  // set through QLabel::setText
    QPainter p(this);
    p.setFont(font());
    p.setPen(colour_.isValid() ? colour_ : palette().color(foregroundRole()));
    p.drawStaticText(0, 0, laidOut_);
}

void ClickLabel::changeEvent(QEvent* e) {
    QLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange) layOut();
}

void ClickLabel::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    layOut();
}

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
