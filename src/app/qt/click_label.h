// A label that reports clicks and double-clicks the way the program expects: a
// double-click arrives as a click, then a double-click. It paints its own text, laid out
// once, so that a new colour repaints only the pixels the text covers.
#pragma once

#include <QColor>
#include <QLabel>
#include <QRect>
#include <QStaticText>
#include <functional>

namespace app::qt {

class ClickLabel : public QLabel {
  public:
    explicit ClickLabel(QWidget* parent) : QLabel(parent) {}
    std::function<void()> onClick;
    std::function<void()> onDblClick;
    // The text, drawn from the top-left corner in the label's font.
    void setCaption(const QString& text);
    void setColour(const QColor& colour);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    void layOut();

    bool inDoubleClick_ = false;
    QColor colour_;
    QStaticText laidOut_;
    QRect ink_;  // what the text covers, with room for its antialiased edge
};

}  // namespace app::qt
