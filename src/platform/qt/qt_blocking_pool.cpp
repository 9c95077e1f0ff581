#include "platform/qt/qt_blocking_pool.h"

#include <QTimer>

#include "platform/qt/post.h"

namespace platform::qt {

QtBlockingPool::QtBlockingPool(platform::WorkerPool::Limits limits) {
    mailbox_->inbox = inbox_.get();
    auto post = [mailbox = mailbox_, this](std::function<void()> task) {
        const std::lock_guard lock(mailbox->mutex);
        if (mailbox->inbox == nullptr) return;
        // `this` is read only on the UI thread, inside the inbox's event: alive there.
        platform::qt::post(mailbox->inbox, [this, task = std::move(task)] {
            task();
            if (afterDone) afterDone();
        });
    };
    auto later = [inbox = inbox_.get()](int ms, std::function<void()> task) {
        QTimer::singleShot(ms, inbox, std::move(task));
    };
    pool_ = std::make_unique<platform::WorkerPool>(std::move(post), std::move(later), limits);
}

QtBlockingPool::~QtBlockingPool() {
    pool_.reset();
    // After this no thread posts to the inbox, and what was posted dies with it.
    const std::lock_guard lock(mailbox_->mutex);
    mailbox_->inbox = nullptr;
}

}  // namespace platform::qt
