#include "app/qt/browser_views.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStringList>

#include "app/events.h"
#include "app/qt/fonts_and_styles.h"
#include "model/program_state.h"
#include "platform/qt/mount_watch.h"

namespace app::qt {
namespace {

// The models keep names as bytes in the system's file name encoding. The decoded text is for
// display only: handlers are given a row or the model's own path, never this text turned back.
QString shown(const std::string& bytes) {
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

void place(QWidget* w, model::Control c) {
    const model::Rect& r = model::layoutOf(c).rect;
    w->setGeometry(r.left, r.top, r.width, r.height);
    w->setFont(app::qt::controlFont(model::Font::Window));
}

// Only the user's own picks are clicks: a left-button press on an entry (the current one
// too, which Qt's "current row changed" never reports) and every move of the current row
// by keys. Focus alone leaves the current row as the program set it; Qt would make row 0
// current.
class PickList : public QListWidget {
  public:
    using QListWidget::QListWidget;
    // Empty until connectFileList sets it. The folder list never gets one, so a pick there only
    // moves the selection; opening a folder goes through itemActivated.
    std::function<void(int row)> onPick;

  protected:
    void mousePressEvent(QMouseEvent* e) override {
        const int row = indexAt(e->position().toPoint()).row();
        // Other buttons and presses beside the entries leave the selection alone.
        if (e->button() != Qt::LeftButton || row < 0) {
            // An accepted press does not travel on to the parent widget.
            e->accept();
            setFocus(Qt::MouseFocusReason);
            return;
        }
        QListWidget::mousePressEvent(e);
        // The base class has moved the current row by now. Pressing the row that was current
        // already passes this test too, so pressing the same file twice picks it twice.
        if (currentRow() == row) pick(row);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QListWidget::mouseReleaseEvent(e);
        // The base class may change the selection on release as well, so the current row is
        // selected again. With no current row (-1) there is no item and nothing happens.
        keepSelected(currentRow());
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // Dragging with the button down moves the selection; each move is a pick.
        const int before = currentRow();
        QListWidget::mouseMoveEvent(e);
        if (currentRow() != before && currentRow() >= 0) pick(currentRow());
    }
    void keyPressEvent(QKeyEvent* e) override {
        const int before = currentRow();
        QListWidget::keyPressEvent(e);
        // Comparing before and after leaves out keys that move nothing. Down on row 3 of a longer
        // list gives 3 before and 4 after, so row 4 is picked; Up on row 0 picks nothing.
        if (currentRow() != before && currentRow() >= 0) pick(currentRow());
    }
    void focusInEvent(QFocusEvent* e) override {
        const int before = currentRow();
        {
            const QSignalBlocker block(this);
            QListWidget::focusInEvent(e);
            if (currentRow() != before) setCurrentRow(before);
        }
        // The current row and the selection are separate in Qt, so with no current row the
        // highlight is cleared on its own.
        if (before < 0) clearSelection();
    }

  private:
    void pick(int row) {
        // Selected before calling out: onPick ends in the owner's callback, which may refill this
        // list, and `row` might then mean another entry.
        keepSelected(row);
        if (onPick) onPick(row);
    }
    // A picked row stays selected; Qt would let a Ctrl+click deselect it.
    void keepSelected(int row) {
        if (QListWidgetItem* it = item(row); it && !it->isSelected()) it->setSelected(true);
    }
};

// The result is always a PickList, although the type says QListWidget; the cast in connectFileList
// relies on that.
QListWidget* makeList(QWidget* form, model::Control c) {
    auto* w = new PickList(form);  // owned by the form
    place(w, c);
    w->setStyleSheet(app::qt::kListStyle);
    w->setSelectionMode(QAbstractItemView::SingleSelection);
    // Same-height rows keep a folder of thousands of files quick to lay out.
    w->setUniformItemSizes(true);
    return w;
}

}  // namespace

BrowserViews::BrowserViews(QWidget* form, model::ProgramState& a, playback::PlaybackState& playback,
                           std::function<void()> afterEvent)
    : a_(a),
      playback_(playback),
      afterEvent_(std::move(afterEvent)),
      drive1_(new QComboBox(form)),
      dir1_(makeList(form, model::Control::Dir1)),
      file2_(makeList(form, model::Control::File2)),
      file1_(makeList(form, model::Control::File1)) {
    place(drive1_, model::Control::Drive1);
    drive1_->setStyleSheet(app::qt::kComboStyle);
    // The box itself goes by the drive it shows; its list of drives needs a name of its own.
    drive1_->view()->setAccessibleName("Drives");

    connect(drive1_, &QComboBox::activated, this, [this](int index) {
        app::onDriveChange(a_, index);
        done();
    });
    connect(dir1_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const int row = dir1_->row(item);
        const auto& items = a_.Dir1.items();
        if (row < 0 || static_cast<std::size_t>(row) >= items.size()) return;
        const std::string path = items[static_cast<std::size_t>(row)].path;  // items change
        app::onDirOpen(a_, path);
        done();
    });
    connectFileList(file2_, model::Control::File2);
    connectFileList(file1_, model::Control::File1);
    mounts_ = std::make_unique<platform::qt::MountWatch>([this] {
        app::onMountsChanged(a_);
        done();
    });
}

// Defined here because the header only declares MountWatch, and unique_ptr needs the whole type to
// destroy it.
BrowserViews::~BrowserViews() = default;

void BrowserViews::connectFileList(QListWidget* w, model::Control c) {
    static_cast<PickList*>(w)->onPick = [this, c](int row) {
        model::FileList& list = c == model::Control::File2 ? a_.File2 : a_.File1;
        // The row goes into the model before onClick, which is told only which list was clicked.
        list.setSelectionIndex(row);
        app::onClick(a_, playback_, c);
        done();
    };
}

void BrowserViews::done() {
    if (afterEvent_) afterEvent_();
}

QWidget* BrowserViews::widget(model::Control c) const {
    switch (c) {
        case model::Control::Drive1:
            return drive1_;
        case model::Control::Dir1:
            return dir1_;
        case model::Control::File2:
            return file2_;
        case model::Control::File1:
            return file1_;
        default:
            return nullptr;
    }
}

void BrowserViews::sync() {
    syncDrives();
    syncFolders();
    syncFiles(file2_, a_.File2, shownFile2_);
    syncFiles(file1_, a_.File1, shownFile1_);
    for (model::Control c : {model::Control::Drive1, model::Control::Dir1, model::Control::File2,
                             model::Control::File1}) {
        QWidget* w = widget(c);
        const bool visible = a_.form1.visible(c);
        // isHidden reads the widget's own flag, not whether it can be seen at the moment, so the
        // comparison also holds while the form itself is hidden.
        if (w->isHidden() == visible) w->setVisible(visible);
    }
}

void BrowserViews::syncDrives() {
    const QSignalBlocker block(drive1_);
    if (a_.Drive1.drives() != shownDrives_) {
        shownDrives_ = a_.Drive1.drives();
        drive1_->clear();
        for (const std::string& d : shownDrives_) drive1_->addItem(shown(d));
        // Refilling resets the box's index, so the current drive has to be written again even if
        // its number is the same. With drive 1 current before and after, the filled box stands at
        // 0, and -2 differs from 1, so setCurrentIndex(1) runs. It also differs from -1, Qt's
        // number for no entry.
        shownDrive_ = -2;
    }
    if (a_.Drive1.current() != shownDrive_) {
        shownDrive_ = a_.Drive1.current();
        drive1_->setCurrentIndex(shownDrive_);
    }
}

void BrowserViews::syncFolders() {
    // shownFolders_ starts at kNever, so the first sync fills the list.
    if (a_.Dir1.revision() == shownFolders_) return;
    shownFolders_ = a_.Dir1.revision();
    const QSignalBlocker block(dir1_);
    dir1_->clear();
    int current = -1;
    const auto& items = a_.Dir1.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const model::DirItem& d = items[i];
        // Two spaces per level show the tree: an item of depth 3 starts after six spaces.
        dir1_->addItem(QString(2 * d.depth, QLatin1Char(' ')) + shown(d.name));
        if (d.current) current = static_cast<int>(i);
    }
    // Stays -1 when no item is marked current, which leaves the list without a current row.
    dir1_->setCurrentRow(current);
}

void BrowserViews::syncFiles(QListWidget* w, const model::FileList& list, Shown& last) {
    const bool problemChanged = list.problem() != last.problem;
    if (list.revision() == last.revision && !problemChanged) return;
    last.revision = list.revision();
    const QSignalBlocker block(w);
    if (list.entriesRevision() != last.entries || problemChanged) {
        last.entries = list.entriesRevision();
        last.problem = list.problem();
        QStringList names;
        names.reserve(static_cast<qsizetype>(list.entries().size()));
        for (const std::string& e : list.entries()) names.push_back(shown(e));
        w->clear();
        w->addItems(names);
        // A folder that does not answer says so in its list, in a line no one can pick.
        if (names.isEmpty() && !last.problem.empty()) {
            auto* note = new QListWidgetItem(shown(last.problem), w);
            note->setFlags(Qt::NoItemFlags);
        }
    }
    const int row = list.selectionIndex();
    if (w->currentRow() != row) w->setCurrentRow(row);
    if (row < 0) w->clearSelection();
}

}  // namespace app::qt
