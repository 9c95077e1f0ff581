#include "channels/playlist_files.h"

namespace channels {

// TODO(channels): play-list files.
std::string formatPlaylist(const ChannelTexts&) { return {}; }
std::array<std::string, 20> parsePlaylistLines(std::string_view) { return {}; }
std::optional<std::string> invalidNameReason(std::string_view) { return std::nullopt; }
void saveClick(app::App&) {}
void loadClick(app::App&) {}
void delClick(app::App&) {}

}  // namespace channels
