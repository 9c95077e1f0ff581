#include "platform/blocking_pool.h"

namespace platform {

std::string notAnswering(const std::string& what) { return what + " is not answering."; }

namespace {

class AtOnce final : public BlockingPool {
  public:
    void submit(Request request) override {
        if (request.work) request.work();
        if (request.done) request.done(true);
    }
};

}  // namespace

BlockingPool& runAtOnce() {
    static AtOnce instance;
    return instance;
}

}  // namespace platform
