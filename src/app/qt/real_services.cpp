/*
 * Answers for the screen and the pointer from Qt, shows message boxes and runs delayed tasks. The
 * scheduler keeps each pending timer under its id until it fires or is cancelled.
 */
#include "app/qt/real_services.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

namespace app::qt {

int QtScreen::width() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}

int QtScreen::height() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

Point QtPointer::position() const {
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

void QtMessageBox::show(const std::string& text, const std::string& title) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::Ok, parent_);
    box.setObjectName("messageBox");
    // Runs an event loop of its own, so show() returns only once the box is closed, while timers
    // go on firing.
    box.exec();
}

Scheduler::Id QtScheduler::singleShot(int ms, std::function<void()> task) {
    const Id id = next_++;
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &QTimer::timeout, this, [this, id, task = std::move(task)] {
        // Take the timer out first: the task may schedule or
        // cancel others.
        auto it = timers_.find(id);
        if (it == timers_.end()) return;
        std::unique_ptr<QTimer> self = std::move(it->second);
        timers_.erase(it);
        // The timer is still emitting its signal and owns the task about to run, so its deletion
        // must wait for the event loop.
        self.release()->deleteLater();
        task();
        if (afterTask) afterTask();
    });
    timer->start(ms);
    timers_.emplace(id, std::move(timer));
    return id;
}

// An id that has already fired, or was never given out, erases nothing.
void QtScheduler::cancel(Id id) { timers_.erase(id); }

}  // namespace app::qt
