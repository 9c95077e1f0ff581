#include "platform/qt/thread_folder_reader.h"

#include <QMetaObject>
#include <cstdio>
#include <system_error>
#include <thread>

namespace platform::qt {

ThreadFolderReader::ThreadFolderReader()
    : inbox_(std::make_unique<QObject>()), mailbox_(std::make_shared<Mailbox>()) {
    mailbox_->inbox = inbox_.get();
}

ThreadFolderReader::~ThreadFolderReader() {
    // After this no thread posts to the inbox, and what was posted dies with it.
    const std::lock_guard lock(mailbox_->mutex);
    mailbox_->inbox = nullptr;
}

void ThreadFolderReader::read(const std::string&, Read read, Done done) {
    // `done` and `this` only ever travel back to the UI thread inside the inbox's event.
    auto handOver = [this, done = std::move(done)](platform::Listing listing) mutable {
        done(std::move(listing));
        if (afterDone) afterDone();
    };
    auto work = [mailbox = mailbox_, read = std::move(read),
                 handOver = std::move(handOver)]() mutable {
        platform::Listing listing = read();
        const std::lock_guard lock(mailbox->mutex);
        if (mailbox->inbox == nullptr) return;
        QMetaObject::invokeMethod(
            mailbox->inbox,
            [handOver = std::move(handOver), listing = std::move(listing)]() mutable {
                handOver(std::move(listing));
            },
            Qt::QueuedConnection);
    };
    try {
        std::thread(std::move(work)).detach();
    } catch (const std::system_error& e) {
        // No thread to be had: the list keeps what it shows.
        std::fprintf(stderr, "channel-player: cannot read a folder: %s\n", e.what());
    }
}

}  // namespace platform::qt
