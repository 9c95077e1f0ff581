#include "app/qt/label_access.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <array>

#include "app/qt/label_board.h"

namespace app::qt {

using model::Control;

namespace {

bool isButton(Control c) {
    const auto& buttons = model::buttonLabels();
    return std::find(buttons.begin(), buttons.end(), c) != buttons.end();
}

// One label: no object of its own, it reads what it says from the board.
class LabelAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    LabelAccessible(LabelBoard* board, Control c) : board_(board), c_(c), button_(isButton(c)) {}

    bool isValid() const override { return !board_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return board_ ? board_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return board_ ? QAccessible::queryAccessibleInterface(board_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!board_) return {};
        if (t == QAccessible::Name) return board_->name(c_);
        if (t == QAccessible::Description) return board_->tip(c_);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!board_) return {};
        const QRect r = board_->rectOf(c_);
        return {board_->mapToGlobal(r.topLeft()), r.size()};
    }
    QAccessible::Role role() const override {
        return button_ ? QAccessible::PushButton : QAccessible::StaticText;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = !board_ || !board_->isVisible() || !board_->labelVisible(c_);
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ActionInterface && button_)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override {
        return button_ ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& action) override {
        if (board_ && button_ && action == pressAction()) board_->press(c_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    QPointer<LabelBoard> board_;
    Control c_;
    bool button_;
};

// The board: its children are the labels, in their order, made when first asked for.
class LabelBoardAccessible : public QAccessibleWidget {
  public:
    explicit LabelBoardAccessible(LabelBoard* board)
        : QAccessibleWidget(board, QAccessible::Pane) {}
    ~LabelBoardAccessible() override {
        for (QAccessible::Id id : ids_)
            if (id) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return kLabelCount; }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= kLabelCount) return nullptr;
        QAccessible::Id& id = ids_[static_cast<std::size_t>(index)];
        if (!id)
            id = QAccessible::registerAccessibleInterface(
                new LabelAccessible(board(), model::labelControl(index + 1)));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < kLabelCount; ++i) {
            const QAccessible::Id id = ids_[static_cast<std::size_t>(i)];
            if (id && QAccessible::accessibleInterface(id) == child) return i;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const std::optional<Control> c = board()->labelAt(board()->mapFromGlobal(QPoint(x, y)));
        return c ? child(model::labelNumber(*c) - 1) : nullptr;
    }

  private:
    LabelBoard* board() const { return static_cast<LabelBoard*>(widget()); }

    mutable std::array<QAccessible::Id, kLabelCount> ids_{};
};

QAccessibleInterface* boardFactory(const QString& key, QObject* o) {
    if (key == QLatin1String(LabelBoard::staticMetaObject.className()))
        if (auto* board = qobject_cast<LabelBoard*>(o)) return new LabelBoardAccessible(board);
    return nullptr;
}

void tell(LabelBoard& board, Control c, QAccessible::Event what) {
    if (!QAccessible::isActive()) return;
    QAccessibleInterface* parent = QAccessible::queryAccessibleInterface(&board);
    if (QAccessibleInterface* label = parent ? parent->child(model::labelNumber(c) - 1) : nullptr) {
        QAccessibleEvent e(label, what);
        QAccessible::updateAccessibility(&e);
    }
}

}  // namespace

void installLabelAccess() {
    static const bool installed = (QAccessible::installFactory(boardFactory), true);
    (void)installed;
}

void labelRenamed(LabelBoard& board, Control c) { tell(board, c, QAccessible::NameChanged); }

void labelShownOrHidden(LabelBoard& board, Control c) {
    tell(board, c, board.labelVisible(c) ? QAccessible::ObjectShow : QAccessible::ObjectHide);
}

}  // namespace app::qt
