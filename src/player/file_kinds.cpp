#include "player/file_kinds.h"

#include <algorithm>

namespace player {

bool FileKinds::firstOfKind(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = name.rfind('.');
    std::string kind =
        dot == std::string::npos || dot < base ? std::string() : name.substr(dot + 1);
    std::transform(kind.begin(), kind.end(), kind.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return seen_.insert(std::move(kind)).second;
}

}  // namespace player
