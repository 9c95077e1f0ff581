// Switch-file reading: the first line never holds a line end, and only "on" is on.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "browser/type_switches.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string line = browser::firstLine(bytes);
    if (line.find_first_of("\r\n") != std::string::npos) std::abort();
    if (bytes.substr(0, line.size()) != line) std::abort();
    if (browser::isOn(line) != (line == "on")) std::abort();
    return 0;
}
