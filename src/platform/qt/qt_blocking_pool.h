// The blocking pool whose answers come back through Qt's event loop.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/worker_pool.h"

namespace platform::qt {

class QtBlockingPool final : public platform::BlockingPool {
  public:
    // Made on the UI thread; answers run on it.
    explicit QtBlockingPool(platform::WorkerPool::Limits limits = {});
    ~QtBlockingPool() override;
    QtBlockingPool(const QtBlockingPool&) = delete;
    QtBlockingPool& operator=(const QtBlockingPool&) = delete;

    void submit(Request request) override { pool_->submit(std::move(request)); }
    int threads() const { return pool_->threads(); }
    bool settled() const { return pool_->settled(); }
    // Runs after each answer was handed over, so the window can show what it changed.
    std::function<void()> afterDone;

  private:
    struct Mailbox {
        std::mutex mutex;
        QObject* inbox = nullptr;  // nullptr once the pool is gone
    };
    std::unique_ptr<QObject> inbox_ = std::make_unique<QObject>();
    std::shared_ptr<Mailbox> mailbox_ = std::make_shared<Mailbox>();
    std::unique_ptr<platform::WorkerPool> pool_;
};

}  // namespace platform::qt
