// The newest folder read of a list: only the read asked for last is ever shown.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/folder_scan.h"

namespace model {

// The read a list has in flight. Starting another supersedes it: a listing that arrives
// for an older read, or after the owner is gone, is dropped.
class LatestRead {
  public:
    using Take = std::function<void(platform::Listing)>;
    void start(platform::FolderReader& reader, const std::string& what,
               platform::FolderReader::Read read, Take take);
    // Forgets the read in flight.
    void drop();
    bool pending() const { return state_->pending; }

  private:
    struct State {
        std::uint64_t latest = 0;
        bool pending = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace model
