// Safe file reading and writing for the data folder.
#pragma once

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

// Replaces the file atomically: writes a temporary file in the same folder, flushes it
// to disk, then renames it over the old one. On failure the old file is left as it was
// and no temporary file remains. Returns the empty text on success, else the reason.
std::string writeFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// Removes the temporary files that writeFileAtomically leaves when its process is killed
// half-way: regular files in `folder` itself named NAME.tmp-PID-N whose PID no longer runs.
void removeStaleTemporaryFiles(const std::filesystem::path& folder);

}  // namespace platform
