// Safe file reading and writing for the data folder.
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

struct FileError {
    std::string message;  // English, for a message box or stderr
};

// Reads a regular file whole, refusing anything else (a folder, a FIFO, a device) and
// files larger than maxBytes. Never blocks on a special file.
std::variant<std::string, FileError> readRegularFile(const std::filesystem::path& file,
                                                     std::size_t maxBytes);

// Lets the one who asked for a write give it up while it is still on its way: a write to
// a file system that stopped answering may come back much later, and by then the user
// was told that nothing was saved. Shared between the asker and the writer's thread.
class WriteGate {
  public:
    // True when the write will now never replace the file; false when its rename began.
    bool abandon() { return settle(kAbandoned); }
    // The writer's last step before the rename; false when the write was given up.
    bool beginReplace() { return settle(kReplacing); }
    bool abandoned() const { return state_.load() == kAbandoned; }

  private:
    static constexpr int kOpen = 0, kReplacing = 1, kAbandoned = 2;
    bool settle(int to) {
        int open = kOpen;
        return state_.compare_exchange_strong(open, to) || open == to;
    }
    std::atomic<int> state_{kOpen};
};

// Replaces the file atomically: writes a temporary file in the same folder, flushes it
// to disk, then renames it over the old one. On failure the old file is left as it was
// and no temporary file remains. Returns the empty text on success, else the reason.
// With a gate, a write given up before its rename leaves the old file too.
std::string writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                                WriteGate* gate = nullptr);

// Removes the temporary files that writeFileAtomically leaves when its process is killed
// half-way: regular files in `folder` itself named NAME.tmp-PID-N whose PID no longer runs.
void removeStaleTemporaryFiles(const std::filesystem::path& folder);

}  // namespace platform
