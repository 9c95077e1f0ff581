#include "app/qt/control_widgets.h"

#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "app/events.h"
#include "app/qt/fonts_and_styles.h"
#include "app/qt/label_board.h"
#include "model/program_state.h"

namespace app::qt {

using model::channelNumber;
using model::checkNumber;
using model::Control;
using model::kControlCount;
using model::Kind;
using model::kNameBoxMaxLength;
using model::Layout;
using model::layoutOf;
using model::ProgramState;
using model::Rgb;
using model::WindowModel;

namespace {

// Captions are bytes in the file name encoding; the text box turns typed text back with
// encodeName, the reverse of this.
QString display(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

// Tips are UTF-8, unlike the captions. The length is passed along, so the text needs no closing
// zero byte.
QString toolTipOf(const Layout& l) {
    return QString::fromUtf8(l.toolTip.data(), static_cast<qsizetype>(l.toolTip.size()));
}

// Widgets draw their text with different palette roles, so all three are set. Labels don't come
// here: applyColour hands their colour to ClickLabel.
void setForeground(QWidget* w, Rgb colour) {
    const QColor c(colour.r, colour.g, colour.b);
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

}  // namespace

// Both pointers stay null for a kind that is not made here; the constructor and apply() test for
// that before calling.
struct ControlWidgets::KindRow {
    QWidget* (ControlWidgets::*make)(Control) = nullptr;
    void (ControlWidgets::*apply)(Control, QWidget*) = nullptr;
};

const ControlWidgets::KindRow& ControlWidgets::rowOf(Kind k) {
    constexpr std::size_t kKinds = static_cast<std::size_t>(Kind::Timer) + 1;
    // The labels lie on the board; the browser's lists and the player are made elsewhere;
    // the timer is no widget.
    static const std::array<KindRow, kKinds> rows = [] {
        std::array<KindRow, kKinds> r{};
        const auto set = [&r](Kind kind, KindRow row) { r[static_cast<std::size_t>(kind)] = row; };
        set(Kind::CheckBox, {&ControlWidgets::makeCheckBox, &ControlWidgets::applyCheckBox});
        set(Kind::TextBox, {&ControlWidgets::makeTextBox, &ControlWidgets::applyTextBox});
        set(Kind::ScrollBar, {&ControlWidgets::makeScrollBar, &ControlWidgets::applyScrollBar});
        set(Kind::PictureButton,
            {&ControlWidgets::makePictureButton, &ControlWidgets::applyPictureButton});
        return r;
    }();
    return rows[static_cast<std::size_t>(k)];
}

ControlWidgets::ControlWidgets(QWidget* canvas, ProgramState& a, playback::PlaybackState& playback,
                               Dispatch dispatch, OnScreen onScreen)
    : canvas_(canvas),
      board_(new LabelBoard(canvas)),
      app_(a),
      playback_(playback),
      dispatch_(std::move(dispatch)),
      onScreen_(std::move(onScreen)) {
    // Made first, so every other control lies on top of it.
    board_->setGeometry(0, 0, model::kForm1Width, model::kForm1Height);
    board_->onClick = [this](Control c) {
        dispatch_([this, c](ProgramState& s) { onClick(s, playback_, c); });
    };
    board_->onDblClick = [this](Control c) {
        dispatch_([this, c](ProgramState& s) { onDblClick(s, playback_, c); });
    };
    for (int i = 0; i < kControlCount; ++i) {
        const Control c = static_cast<Control>(i);
        const Layout& l = layoutOf(c);
        if (l.kind == Kind::Label) {
            placeLabel(c);
            continue;
        }
        const KindRow& row = rowOf(l.kind);
        if (!row.make) continue;
        QWidget* w = (this->*row.make)(c);
        w->setGeometry(l.rect.left, l.rect.top, l.rect.width, l.rect.height);
        w->setFont(controlFont(l.font));
        if (!l.toolTip.empty()) w->setToolTip(toolTipOf(l));
        widgets_[static_cast<std::size_t>(i)] = w;
    }
}

void ControlWidgets::apply(Control c) {
    if (layoutOf(c).kind == Kind::Label) {
        applyLabel(c);
        return;
    }
    QWidget* w = widget(c);
    if (!w) return;
    if (const KindRow& row = rowOf(layoutOf(c).kind); row.apply) (this->*row.apply)(c, w);
    // The player's surface shows whatever the player shows.
    if (c == Control::MediaPlayer1) return;
    const bool visible = app_.form1.visible(c);
    std::optional<bool>& applied = appliedVisible_[static_cast<std::size_t>(c)];
    if (!applied) applied = w->isVisibleTo(canvas_->window());
    if (*applied != visible) {
        w->setVisible(visible);
        applied = visible;
    }
}

void ControlWidgets::placeLabel(Control c) {
    const Layout& l = layoutOf(c);
    board_->place(c, QRect(l.rect.left, l.rect.top, l.rect.width, l.rect.height),
                  controlFont(l.font));
    board_->setTip(c, toolTipOf(l));
}

void ControlWidgets::applyLabel(Control c) {
    const WindowModel& m = app_.form1;
    const Layout& l = layoutOf(c);
    // A pass recolours labels far more often than anything renames them: the text, its
    // eliding and the tip are worked out only when the caption changed.
    std::optional<std::string>& applied = appliedCaption_[static_cast<std::size_t>(c)];
    if (applied != m.caption(c)) {
        applied = m.caption(c);
        const QString full = display(*applied);
        QString shown = full;
        if (channelNumber(c)) {
            shown =
                QFontMetrics(controlFont(l.font)).elidedText(full, Qt::ElideMiddle, l.rect.width);
            board_->setTip(c, shown != full ? full : toolTipOf(l));
        }
        board_->setText(c, shown, full);
    }
    const Rgb colour = m.foreColor(c);
    board_->setColour(c, QColor(colour.r, colour.g, colour.b));
    board_->setLabelVisible(c, m.visible(c));
}

void ControlWidgets::showColours() { board_->showColours(); }

QWidget* ControlWidgets::makeCheckBox(Control c) {
    auto* box = new QCheckBox(display(std::string(layoutOf(c).caption)), canvas_);
    box->setStyleSheet(kCheckBoxStyle);
    const int n = checkNumber(c);
    // Qt sends clicked for the user's action but not for setChecked, so applyCheckBox cannot set
    // off a toggle. The box has changed by then, and `checked` is its new state.
    QObject::connect(box, &QCheckBox::clicked, canvas_, [this, n](bool checked) {
        dispatch_([n, checked](ProgramState& a) { onCheckToggled(a, n, checked); });
    });
    return box;
}

void ControlWidgets::applyCheckBox(Control c, QWidget* w) {
    auto* box = static_cast<QCheckBox*>(w);
    const bool checked = app_.form1.checked(c);
    if (box->isChecked() != checked) box->setChecked(checked);
    applyColour(c, box);
}

QWidget* ControlWidgets::makeTextBox(Control c) {
    auto* edit = new QLineEdit(canvas_);
    edit->setStyleSheet(kTextBoxStyle);
    if (c == Control::Text1) {
        // Counts characters of the typed text, not the bytes encodeName makes of them.
        edit->setMaxLength(kNameBoxMaxLength);
        // textEdited is not sent for setText, so showing the model's text does not write it back.
        QObject::connect(edit, &QLineEdit::textEdited, canvas_, [this](const QString& t) {
            dispatch_([name = QFile::encodeName(t).toStdString()](ProgramState& a) {
                a.form1.setCaption(Control::Text1, name);
            });
        });
    } else {
        edit->setReadOnly(true);
    }
    return edit;
}

void ControlWidgets::applyTextBox(Control c, QWidget* w) {
    auto* edit = static_cast<QLineEdit*>(w);
    const QString text = display(app_.form1.caption(c));
    // setText moves the cursor to the end. While the user types in the middle of the name, the
    // model already holds the same text, so the comparison leaves the cursor alone.
    if (edit->text() != text) edit->setText(text);
}

QWidget* ControlWidgets::makeScrollBar(Control) {
    auto* bar = new QScrollBar(Qt::Horizontal, canvas_);
    bar->setRange(-32768, 32767);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    // valueChanged is sent for changes by the program too, which is why applyScrollBar blocks the
    // signals around setValue.
    QObject::connect(bar, &QScrollBar::valueChanged, canvas_,
                     [this](int v) { dispatch_([v](ProgramState& a) { onSliderChange(a, v); }); });
    return bar;
}

void ControlWidgets::applyScrollBar(Control c, QWidget* w) {
    auto* bar = static_cast<QScrollBar*>(w);
    const int value = app_.form1.value(c);
    if (bar->value() != value) {
        const QSignalBlocker block(bar);
        bar->setValue(value);
    }
}

QWidget* ControlWidgets::makePictureButton(Control c) {
    auto* button = new QPushButton(canvas_);
    button->setFlat(true);
    // A click on the button leaves the keyboard focus where it was, for example in the name box.
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QPushButton::clicked, canvas_, [this, c] {
        dispatch_([this, c](ProgramState& a) { onClick(a, playback_, c); });
    });
    return button;
}

void ControlWidgets::applyPictureButton(Control c, QWidget* w) {
    // The caption follows the pointer on every pass; off the screen it shows nothing, so
    // it is written when the button comes onto the screen.
    auto* button = static_cast<QPushButton*>(w);
    // Asked once and kept until placeChanged() clears it, since this runs on every pass.
    if (!buttonOnScreen_) buttonOnScreen_ = onScreen_(button);
    // Stays true while the button is off the screen, which tells the owner through captionOwed()
    // that another apply() is needed later.
    captionOwed_ = !*buttonOnScreen_;
    if (!captionOwed_) button->setText(display(app_.form1.caption(c)));
}

void ControlWidgets::applyColour(Control c, QWidget* w) {
    // Unchanged: no palette copy, no repaint. Kept here rather than read back from the
    // widget: a check box's style sheet sets its palette when it is polished, so the
    // white it inherits reads back before the box is shown but is not what it draws.
    std::optional<Rgb>& applied = appliedColour_[static_cast<std::size_t>(c)];
    const Rgb colour = app_.form1.foreColor(c);
    if (applied == colour) return;
    applied = colour;
    setForeground(w, colour);
}

}  // namespace app::qt
