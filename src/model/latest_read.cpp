/*
 * Lets only the newest of several reads deliver: start and drop both raise a shared counter, and a
 * listing whose number no longer matches is discarded.
 */
#include "model/latest_read.h"

namespace model {

void LatestRead::start(platform::FolderReader& reader, const std::string& what,
                       platform::FolderReader::Read read, Take take) {
    const std::uint64_t id = ++state_->latest;
    state_->pending = true;
    reader.read(what, std::move(read),
                [weak = std::weak_ptr<State>(state_), id,
                 take = std::move(take)](platform::Listing listing) {
                    const std::shared_ptr<State> state = weak.lock();
                    if (!state || state->latest != id) return;  // superseded, or owner gone
                    // Cleared before take runs, so a read started from inside it stays marked as
                    // pending.
                    state->pending = false;
                    take(std::move(listing));
                });
}

void LatestRead::drop() {
    ++state_->latest;
    state_->pending = false;
}

}  // namespace model
