// Every text label of the main window, buttons and fixed texts alike, drawn by one widget
// that lies under all the other controls. A move of the pointer over it costs no enter or
// leave between labels, and a new colour repaints only the pixels that label's text
// covers. Clicks and double-clicks reach the label under the pointer the way the program
// expects: a double-click arrives as a click, then a double-click. Where labels overlap
// the later one is on top, and a hidden label is not there at all.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QRegion>
#include <QStaticText>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "model/controls.h"

namespace app::qt {

inline constexpr int kLabelCount = model::labelNumber(model::Control::Label53);

class LabelBoard : public QWidget {
    Q_OBJECT

  public:
    explicit LabelBoard(QWidget* parent);

    std::function<void(model::Control)> onClick;
    std::function<void(model::Control)> onDblClick;

    // Puts label `c` at `rect` (the board's pixels), its text in `font`.
    void place(model::Control c, const QRect& rect, const QFont& font);
    // `shown` is drawn from the label's top-left corner; `name` is its whole text (a long
    // channel name is shown cut in the middle).
    void setText(model::Control c, const QString& shown, const QString& name);
    void setTip(model::Control c, const QString& tip);
    // A new colour shows at the next showColours().
    void setColour(model::Control c, const QColor& colour);
    // Paints the labels whose colour changed, at once: a move of the pointer recolours
    // and shows them in the one turn of the event loop that brought the move.
    void showColours();
    void setLabelVisible(model::Control c, bool visible);

    QRect rectOf(model::Control c) const { return at(c).rect; }
    QString shownText(model::Control c) const { return at(c).shown; }
    QString name(model::Control c) const { return at(c).name; }
    QString tip(model::Control c) const { return at(c).tip; }
    QColor colour(model::Control c) const { return at(c).colour; }
    bool labelVisible(model::Control c) const { return at(c).visible; }
    // The label a press at `p` lands on: the topmost shown one.
    std::optional<model::Control> labelAt(QPoint p) const;
    // A click of `c` as if the user made it, run once the event at hand is done (an
    // assistive tool's press).
    void press(model::Control c);

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

  private:
    struct Label {
        QRect rect;
        QFont font;
        QString shown, name, tip;
        QStaticText laidOut;
        QRect ink;  // what the text covers, with room for its antialiased edge, in the rectangle
        QColor colour{Qt::white};
        bool visible = true;
    };
    static std::size_t indexOf(model::Control c) {
        return static_cast<std::size_t>(model::labelNumber(c) - 1);
    }
    const Label& at(model::Control c) const { return labels_[indexOf(c)]; }
    Label& at(model::Control c) { return labels_[indexOf(c)]; }
    static void layOut(Label& l);
    void takePress(const QMouseEvent* e);

    std::array<Label, kLabelCount> labels_;
    QRegion recoloured_;
    std::optional<model::Control> pressed_;
    bool inDoubleClick_ = false;
};

}  // namespace app::qt
