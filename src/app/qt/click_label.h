// A label that reports clicks and double-clicks the way the program expects: a
// double-click arrives as a click, then a double-click.
#pragma once

#include <QLabel>
#include <functional>

namespace app::qt {

class ClickLabel : public QLabel {
  public:
    explicit ClickLabel(QWidget* parent) : QLabel(parent) {}
    std::function<void()> onClick;
    std::function<void()> onDblClick;

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    bool inDoubleClick_ = false;
};

}  // namespace app::qt
