// Reading folders: the file-system edge under the browser's lists.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class EntryType { Other, File, Folder };

// The folder's own non-hidden entries of one type (symbolic links followed), in the
// order the file system gives them; `accept` filters names before any file-system query
// is made for them. A folder that cannot be read, or is not a folder, gives none.
std::vector<std::string> listFolder(const std::string& folder, EntryType wanted,
                                    const std::function<bool(std::string_view)>& accept);

// The user's home folder: $HOME when it is absolute, else the password database's;
// empty when neither tells.
std::string homeFolder();

}  // namespace platform
