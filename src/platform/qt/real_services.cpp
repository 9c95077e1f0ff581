#include "platform/qt/real_services.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>

namespace platform::qt {

int QtScreen::width() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}

int QtScreen::height() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

QtPointer::QtPointer() {
    if (qApp) qApp->installEventFilter(this);
}

QtPointer::~QtPointer() {
    if (qApp) qApp->removeEventFilter(this);
}

platform::Point QtPointer::position() const {
    if (!known_ || ++sinceQuery_ >= kRecheckEvery) {
        const QPoint p = QCursor::pos();
        last_ = {p.x(), p.y()};
        sinceQuery_ = 0;
    }
    return last_;
}

void QtPointer::movedTo(platform::Point global) {
    last_ = global;
    known_ = true;
    if (onNews) onNews(true);
}

bool QtPointer::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Enter: {
            // Only what the window system reports to a window; widgets get copies, and
            // events a program makes up itself carry no news of the pointer.
            if (!watched->isWindowType() || !e->spontaneous()) break;
            const QPointF g = static_cast<QSinglePointEvent*>(e)->globalPosition();
            movedTo({qRound(g.x()), qRound(g.y())});
            break;
        }
        case QEvent::WindowActivate:
            // Qt may tell the application active before it names the active window.
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
                seeAgainIfOverActiveWindow();
            break;
        case QEvent::ApplicationStateChange:
            if (static_cast<QApplicationStateChangeEvent*>(e)->applicationState() ==
                Qt::ApplicationActive) {
                // Taking the focus hides no motion: a click on the window or the window
                // manager gives it, mostly with the pointer at rest over the window.
                seeAgainIfOverActiveWindow();
                break;
            }
            [[fallthrough]];
        case QEvent::Leave:
        case QEvent::WindowDeactivate:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TabletMove:
        case QEvent::ScreenChangeInternal:
            // From here on the pointer may move without an event to us (elsewhere, under
            // another client's grab, in a drag): ask the server until one arrives.
            // Widgets' own leaves, from one child to the next, change nothing.
            if (!watched->isWidgetType() && known_) {
                known_ = false;
                if (onNews) onNews(false);
            }
            break;
        default:
            break;
    }
    return false;
}

void QtPointer::seeAgainIfOverActiveWindow() {
    if (known_) return;
    // Over the active window, which no other client's grab holds now, every move comes
    // to us as an event again; elsewhere the server is still asked on every pass.
    const QPoint p = QCursor::pos();
    const QWidget* active = QApplication::activeWindow();
    if (!active || !active->frameGeometry().contains(p)) return;
    last_ = {p.x(), p.y()};
    known_ = true;
    sinceQuery_ = 0;
    if (onNews) onNews(true);
}

void QtMessageBox::show(const std::string& text, const std::string& title) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::Ok, parent_);
    box.setObjectName("messageBox");
    box.exec();
}

platform::Scheduler::Id QtScheduler::singleShot(int ms, std::function<void()> task) {
    const Id id = next_++;
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    // Short waits are timed to the millisecond (a hand-over waits for a point in the file);
    // Qt's default may fire one up to 5 % late.
    if (ms < 1000) timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, this, [this, id, task = std::move(task)] {
        // Take the timer out first: the task may schedule or
        // cancel others.
        auto it = timers_.find(id);
        if (it == timers_.end()) return;
        std::unique_ptr<QTimer> self = std::move(it->second);
        timers_.erase(it);
        self.release()->deleteLater();
        task();
        if (afterTask) afterTask();
    });
    timer->start(ms);
    timers_.emplace(id, std::move(timer));
    return id;
}

void QtScheduler::cancel(Id id) { timers_.erase(id); }

}  // namespace platform::qt
