#include "app/qt/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>

#include "app/events.h"
#include "app/qt/browser_views.h"
#include "app/qt/click_label.h"
#include "app/qt/fonts_and_styles.h"
#include "app/qt/key_preview.h"
#include "model/app.h"
#include "platform/qt/taskbar_state.h"

namespace app::qt {
namespace {

QString display(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

QColor toQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

void setForeground(QWidget* w, Rgb colour) {
    const QColor c = toQColor(colour);
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

}  // namespace

MainWindow::MainWindow(App& a, QWidget* video)
    : app_(a), video_(video), hover_(a, [this] {
          onTimer(app_);
          // The pass changes only the window's own controls, never the browser's lists.
          syncControls();
      }) {
    setWindowTitle("Form1");
    // A normal window: window managers place a utility window as they like (weston's
    // does), and the layout depends on the window's place. It asks for no task-bar button
    // when it is shown.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(kForm1Width, kForm1Height);
    canvas_ = new QWidget(this);
    canvas_->setFixedSize(kForm1Width, kForm1Height);
    setPalette(windowPalette(palette()));
    setAutoFillBackground(true);
    setFont(controlFont(Font::Window));
    build();
    for (QScreen* s : QGuiApplication::screens()) watchScreen(s);
    QObject::connect(qApp, &QGuiApplication::screenAdded, this,
                     [this](QScreen* s) { watchScreen(s); });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, this, [this] { screenRect_.reset(); });
    qApp->installEventFilter(this);
    sync();
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    // The player's surface belongs to the program, not to this window.
    if (video_) video_->setParent(nullptr);
}

void MainWindow::build() {
    for (int i = 0; i < kControlCount; ++i) {
        const Ctl c = static_cast<Ctl>(i);
        const Layout& l = layoutOf(c);
        const QRect r(l.rect.left, l.rect.top, l.rect.width, l.rect.height);
        QWidget* w = nullptr;
        switch (l.kind) {
            case Kind::Label: {
                auto* label = new ClickLabel(canvas_);
                label->setFont(controlFont(l.font));
                label->setAutoFillBackground(false);
                label->setTextFormat(Qt::PlainText);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                label->onClick = [this, c] {
                    onClick(app_, c);
                    sync();
                };
                label->onDblClick = [this, c] {
                    onDblClick(app_, c);
                    sync();
                };
                w = label;
                break;
            }
            case Kind::CheckBox: {
                auto* box = new QCheckBox(display(std::string(l.caption)), canvas_);
                // A visible box on black, also while unchecked.
                box->setStyleSheet(kCheckBoxStyle);
                const int n = checkNumber(c);
                QObject::connect(box, &QCheckBox::clicked, this, [this, n](bool checked) {
                    onCheckToggled(app_, n, checked);
                    sync();
                });
                w = box;
                break;
            }
            case Kind::TextBox: {
                auto* edit = new QLineEdit(canvas_);
                edit->setStyleSheet(kTextBoxStyle);
                if (c == Ctl::Text1) {
                    edit->setMaxLength(kNameBoxMaxLength);
                    QObject::connect(edit, &QLineEdit::textEdited, this, [this](const QString& t) {
                        app_.form1.setCaption(Ctl::Text1, QFile::encodeName(t).toStdString());
                        sync();
                    });
                } else {
                    edit->setReadOnly(true);
                }
                w = edit;
                break;
            }
            case Kind::ScrollBar: {
                auto* bar = new QScrollBar(Qt::Horizontal, canvas_);
                bar->setRange(-32768, 32767);
                bar->setSingleStep(1);
                bar->setPageStep(1);
                QObject::connect(bar, &QScrollBar::valueChanged, this, [this](int v) {
                    onSliderChange(app_, v);
                    sync();
                });
                w = bar;
                break;
            }
            case Kind::PictureButton: {
                auto* button = new QPushButton(canvas_);
                button->setFlat(true);
                button->setFocusPolicy(Qt::NoFocus);
                QObject::connect(button, &QPushButton::clicked, this, [this] {
                    onClick(app_, Ctl::Command1);
                    sync();
                });
                w = button;
                break;
            }
            case Kind::Player:
                if (video_) {
                    video_->setParent(canvas_);
                    w = video_;
                }
                break;
            default:
                break;
        }
        if (w) {
            w->setGeometry(r);
            if (l.kind != Kind::Label) w->setFont(controlFont(l.font));
            if (!l.toolTip.empty())
                w->setToolTip(
                    QString::fromUtf8(l.toolTip.data(), static_cast<qsizetype>(l.toolTip.size())));
            widgets_[static_cast<std::size_t>(i)] = w;
        }
    }
    browserViews_ = std::make_unique<browser::qt::BrowserViews>(canvas_, app_, [this] { sync(); });
    for (Ctl c : {Ctl::File1, Ctl::File2, Ctl::Dir1, Ctl::Drive1})
        widgets_[static_cast<std::size_t>(c)] = browserViews_->widget(c);
}

void MainWindow::applyControl(Ctl c) {
    QWidget* w = widgets_[static_cast<std::size_t>(c)];
    if (c == Ctl::Timer1) {
        // The interval turns the passes on; when they run is the wake rule's.
        hover_.setOn(app_.form1.timerInterval() > 0 && !closing_);
        return;
    }
    if (!w) return;
    const WindowModel& m = app_.form1;
    const Layout& l = layoutOf(c);
    switch (l.kind) {
        case Kind::Label: {
            auto* label = static_cast<QLabel*>(w);
            // A pass recolours labels far more often than anything renames them: the
            // text, its eliding and the tip are worked out only when the caption changed.
            std::optional<std::string>& applied = appliedCaption_[static_cast<std::size_t>(c)];
            if (applied != m.caption(c)) {
                applied = m.caption(c);
                const QString full = display(*applied);
                QString shown = full;
                if (channelNumber(c)) {
                    shown =
                        QFontMetrics(label->font()).elidedText(full, Qt::ElideMiddle, l.rect.width);
                    const bool elided = shown != full;
                    label->setToolTip(
                        elided ? full
                               : QString::fromUtf8(l.toolTip.data(),
                                                   static_cast<qsizetype>(l.toolTip.size())));
                }
                if (label->text() != shown) label->setText(shown);
            }
            applyColour(c, label);
            break;
        }
        case Kind::CheckBox: {
            auto* box = static_cast<QCheckBox*>(w);
            if (box->isChecked() != m.checked(c)) box->setChecked(m.checked(c));
            applyColour(c, box);
            break;
        }
        case Kind::TextBox: {
            auto* edit = static_cast<QLineEdit*>(w);
            const QString text = display(m.caption(c));
            if (edit->text() != text) edit->setText(text);
            break;
        }
        case Kind::ScrollBar: {
            auto* bar = static_cast<QScrollBar*>(w);
            if (bar->value() != m.value(c)) {
                const QSignalBlocker block(bar);
                bar->setValue(m.value(c));
            }
            break;
        }
        case Kind::PictureButton: {
            // The caption follows the pointer on every pass; off the screen it shows
            // nothing, so it is written when the button comes onto the screen.
            auto* button = static_cast<QPushButton*>(w);
            captionOwed_ = !onScreen(button);
            if (!captionOwed_) button->setText(display(m.caption(c)));
            break;
        }
        default:
            break;
    }
    if (c != Ctl::MediaPlayer1 && w->isVisibleTo(this) != m.visible(c)) w->setVisible(m.visible(c));
}

void MainWindow::applyColour(Ctl c, QWidget* w) {
    // Unchanged: no palette copy, no repaint. Kept here rather than read back from the
    // widget: a check box's style sheet sets its palette when it is polished, so the
    // white it inherits reads back before the box is shown but is not what it draws.
    std::optional<Rgb>& applied = appliedColour_[static_cast<std::size_t>(c)];
    const Rgb colour = app_.form1.foreColor(c);
    if (applied == colour) return;
    applied = colour;
    setForeground(w, colour);
}

void MainWindow::sync() {
    syncControls();
    if (browserViews_) browserViews_->sync();
    quitIfAsked();
    // A handler ran: what it changed may change the pass's outcome.
    hover_.news(false);
    if (afterSync) afterSync();
}

void MainWindow::syncControls() {
    const WindowModel::DirtySet dirty = app_.form1.takeDirty();
    if (dirty.any()) {
        for (int i = 0; i < kControlCount; ++i) {
            if (dirty.test(static_cast<std::size_t>(i))) applyControl(static_cast<Ctl>(i));
        }
    }
}

void MainWindow::quitIfAsked() {
    if (app_.quitRequested && !closing_) {
        closing_ = true;
        hover_.setOn(false);
        QMetaObject::invokeMethod(qApp, &QApplication::quit, Qt::QueuedConnection);
    }
}

void MainWindow::showCentred() {
    if (QGuiApplication::platformName().startsWith("wayland")) {
        // Wayland lets no client place its window. Filling the screen, with the layout
        // centred in it, shows just what the centred window shows elsewhere.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        showFullScreen();
    } else {
        const QScreen* s = QGuiApplication::primaryScreen();
        const QRect screen = s ? s->geometry() : QRect(0, 0, 1024, 768);
        move(screen.x() + (screen.width() - width()) / 2,
             screen.y() + (screen.height() - height()) / 2);
        platform::keepOffTaskbar(*this);
        show();
    }
    noteOrigin();
}

void MainWindow::noteOrigin() { app_.windowOrigin = {x() + canvas_->x(), y() + canvas_->y()}; }

bool MainWindow::onScreen(const QWidget* w) const {
    // Asked on every pass (Command1): the screen's rectangle is looked up only after
    // the window changed screens or a screen changed its size.
    if (!screenRect_) {
        const QScreen* s = screen();
        screenRect_ = s ? s->geometry() : QRect();
    }
    const QRect global(w->mapTo(this, QPoint(0, 0)) + pos(), w->size());
    return screenRect_->isNull() || screenRect_->intersects(global);
}

void MainWindow::watchScreen(QScreen* s) {
    QObject::connect(s, &QScreen::geometryChanged, this, [this] { screenRect_.reset(); });
}

bool MainWindow::event(QEvent* e) {
    if (e->type() == QEvent::ScreenChangeInternal) screenRect_.reset();
    return QWidget::event(e);
}

bool MainWindow::overPlayer(const QPoint& p) const {
    return video_ && video_->isVisible() && video_->geometry().contains(p - canvas_->pos());
}

void MainWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (inDoubleClick_) {
        inDoubleClick_ = false;
        return;
    }
    if (e->button() != Qt::LeftButton || overPlayer(e->position().toPoint())) return;
    onFormClick(app_);
    sync();
}

void MainWindow::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || overPlayer(e->position().toPoint())) return;
    inDoubleClick_ = true;
    onFormDblClick(app_);
    sync();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // A close request from the window system ends the program as "End" does.
    if (!app_.quitRequested) {
        onClick(app_, label(27));
        sync();
    }
    e->accept();
}

void MainWindow::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    noteOrigin();
    if (captionOwed_) applyControl(Ctl::Command1);
    hover_.news(false);
}

void MainWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The layout's middle at the window's middle: where the window has the layout's own
    // size (wherever it could be placed), the two are one.
    canvas_->move((width() - kForm1Width) / 2, (height() - kForm1Height) / 2);
    noteOrigin();
    if (captionOwed_) applyControl(Ctl::Command1);
    hover_.news(false);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    // A modal box takes the pointer's events from this window: poll while it is open.
    if ((e->type() == QEvent::WindowBlocked || e->type() == QEvent::WindowUnblocked) &&
        (watched == this || watched == static_cast<QObject*>(windowHandle()))) {
        hover_.setBlocked(e->type() == QEvent::WindowBlocked);
    }
    // Key preview: the window sees every key first; the key then goes on to the
    // focused control.
    if (const int code = previewedKey(watched, e, this); code > 0) {
        onKeyDown(app_, code);
        sync();
    }
    return QWidget::eventFilter(watched, e);
}

}  // namespace app::qt
