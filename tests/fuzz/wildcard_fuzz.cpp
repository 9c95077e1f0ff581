// Wildcard matching of file names: never slow or crashing on any name and pattern, and
// "*" matches everything.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/file_names.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find('\0');
    const std::string_view pattern = bytes.substr(0, split);
    const std::string_view name = split == std::string_view::npos ? "" : bytes.substr(split + 1);
    (void)model::matchesWildcard(name, pattern);
    if (!model::matchesWildcard(name, "*")) std::abort();
    if (!model::matchesWildcard(pattern, pattern) &&
        pattern.find_first_of("*?") == std::string_view::npos)
        std::abort();
    return 0;
}
