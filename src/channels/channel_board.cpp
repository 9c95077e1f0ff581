#include "channels/channel_board.h"

#include "app/app.h"

namespace channels {

std::string placeholder(int channel) {
    return channel >= 1 && channel <= kChannelCount ? "ch." + std::to_string(channel) : "";
}

bool isUnassigned(std::string_view text, int channel) { return text == placeholder(channel); }

const std::string& channelText(const app::App& a, int channel) {
    return a.form1.caption(app::label(channel));
}

void setChannelText(app::App& a, int channel, std::string_view text) {
    a.form1.setCaption(app::label(channel), text);
}

// TODO(channels): the handlers.
void channelClick(app::App&, int) {}
void channelDblClick(app::App&, int) {}
void resetClick(app::App&) {}
void resetDblClick(app::App&) {}

}  // namespace channels
