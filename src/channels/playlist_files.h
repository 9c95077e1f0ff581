// Play-list files: twenty channel texts under a name in the data folder.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace model {
class ProgramState;
}

namespace channels {

using ChannelTexts = std::array<std::string, 20>;

// The file's bytes: twenty lines, each ended by CR LF.
std::string formatPlaylist(const ChannelTexts& channels);
// Lines 1 to 20 of a play-list file's bytes; CR LF, a lone CR or a lone LF ends a line.
// A missing line gives the empty text (the caller decides what that means).
std::array<std::string, 20> parsePlaylistLines(std::string_view bytes);

// Why a play-list name cannot be used, or nullopt when it can.
std::optional<std::string> invalidNameReason(std::string_view name);

void saveClick(model::ProgramState& a);
void loadClick(model::ProgramState& a);  // also a click or arrow-key selection in File1
void delClick(model::ProgramState& a);

}  // namespace channels
