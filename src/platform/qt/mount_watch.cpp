#include "platform/qt/mount_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace platform::qt {

MountWatch::MountWatch(std::function<void()> changed) : changed_(std::move(changed)) {
    fd_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return;  // no mount table to follow: the drive list stays as read
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Exception);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        // Reading the table to its end is what re-arms the condition on older kernels.
        char buf[4096];
        ::lseek(fd_, 0, SEEK_SET);
        while (::read(fd_, buf, sizeof buf) > 0) {
        }
        if (changed_) changed_();
    });
}

MountWatch::~MountWatch() {
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform::qt
