#include "platform/qt/mount_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace platform::qt {

MountWatch::MountWatch(std::function<void()> changed) : changed_(std::move(changed)) {
    fd_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return;  // no mount table to follow: the drive list stays as read
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Exception);
    // Each poll of the table both reports a change and marks it seen, so nothing is read
    // here: the drive list reads the table off the UI thread, as its other file reads.
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        if (changed_) changed_();
    });
}

MountWatch::~MountWatch() {
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform::qt
