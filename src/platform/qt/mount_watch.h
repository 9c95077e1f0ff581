// Follows the system's mount table: the kernel flags /proc/self/mountinfo as an
// exceptional condition when a mount comes or goes, so nothing runs between changes. The
// table itself is read by whoever is told, off the UI thread.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform::qt {

class MountWatch : public QObject {
  public:
    // `changed` runs on the UI thread after each change of the mount table.
    explicit MountWatch(std::function<void()> changed);
    ~MountWatch() override;
    MountWatch(const MountWatch&) = delete;
    MountWatch& operator=(const MountWatch&) = delete;

  private:
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> changed_;
};

}  // namespace platform::qt
