// Folder reads on threads of their own, their results handed back to the UI thread.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/folder_scan.h"

namespace platform::qt {

// Each read gets a thread of its own, so a read stuck on a dead mount holds up no other.
// A stuck thread is left behind, detached: it owns its read and shares nothing with the
// program but a small mailbox, which tells it once the reader is gone.
class ThreadFolderReader : public platform::FolderReader {
  public:
    // Made on the UI thread; results come back on it through Qt's event loop.
    ThreadFolderReader();
    ~ThreadFolderReader() override;
    ThreadFolderReader(const ThreadFolderReader&) = delete;
    ThreadFolderReader& operator=(const ThreadFolderReader&) = delete;

    void read(const std::string& what, Read read, Done done) override;
    // Runs after each result was handed over, so the window can show it.
    std::function<void()> afterDone;

  private:
    struct Mailbox {
        std::mutex mutex;
        QObject* inbox = nullptr;  // nullptr once the reader is gone
    };
    std::unique_ptr<QObject> inbox_;
    std::shared_ptr<Mailbox> mailbox_;
};

}  // namespace platform::qt
