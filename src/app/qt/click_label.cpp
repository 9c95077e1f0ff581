#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>
#include <algorithm>

#include "app/qt/main_window.h"

namespace app::qt {

void ClickLabel::setCaption(const QString& text) {
    if (text == this->text() && inkWidth_ > 0) return;
    setText(text);
    laidOut_.setText(text);
    laidOut_.setTextFormat(Qt::PlainText);
    laidOut_.prepare(QTransform(), font());
    // Room for a glyph reaching past its advance.
    inkWidth_ = qCeil(laidOut_.size().width()) + QFontMetrics(font()).height() / 2;
    update();
}

void ClickLabel::setColour(const QColor& colour) {
    if (colour == colour_) return;
    colour_ = colour;
    // The rest of the rectangle (720 pixels wide for a channel) is the window's black.
    update(0, 0, std::min(inkWidth_, width()), height());
}

void ClickLabel::paintEvent(QPaintEvent*) {
    if (text().isEmpty()) return;
    QPainter p(this);
    p.setFont(font());
    p.setPen(colour_);
    p.drawStaticText(0, 0, laidOut_);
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
