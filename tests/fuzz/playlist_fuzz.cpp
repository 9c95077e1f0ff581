// Play-list reading: any bytes give twenty lines without line ends, and what is saved
// from them reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "channels/playlist_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = channels::parsePlaylistLines(bytes);
    channels::ChannelTexts texts;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find_first_of("\r\n") != std::string::npos) std::abort();
        texts[i] = lines[i];
    }
    const auto again = channels::parsePlaylistLines(channels::formatPlaylist(texts));
    if (again != lines) std::abort();
    return 0;
}
