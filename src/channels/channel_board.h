// The twenty channels and the Reset button.
#pragma once

#include <string>
#include <string_view>

namespace app {
class App;
}

namespace channels {

inline constexpr int kChannelCount = 20;

// "ch.1" .. "ch.20".
std::string placeholder(int channel);
// Whether the text is exactly that channel's own placeholder.
bool isUnassigned(std::string_view text, int channel);

const std::string& channelText(const app::App& a, int channel);
void setChannelText(app::App& a, int channel, std::string_view text);

void channelClick(app::App& a, int channel);
void channelDblClick(app::App& a, int channel);
void resetClick(app::App& a);
void resetDblClick(app::App& a);

}  // namespace channels
