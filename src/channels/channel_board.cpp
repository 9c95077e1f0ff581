/*
 * Plays, assigns and resets the channels, whose only storage is the captions of their labels. A
 * double-click writes the path of the file selected in File2 into the caption, and a later click
 * hands that caption to the player. A caption equal to the channel's placeholder means that
 * nothing is assigned.
 */
#include "channels/channel_board.h"

#include "model/file_names.h"
#include "model/program_state.h"
#include "platform/media_player.h"

namespace channels {
namespace {

bool isChannel(int channel) { return channel >= 1 && channel <= kChannelCount; }

}  // namespace

bool isUnassigned(std::string_view text, int channel) { return text == placeholder(channel); }

const std::string& channelText(const model::ProgramState& a, int channel) {
    return a.form1.caption(model::labelControl(channel));
}

void setChannelText(model::ProgramState& a, int channel, std::string_view text) {
    a.form1.setCaption(model::labelControl(channel), text);
}

void channelClick(model::ProgramState& a, int channel) {
    if (!isChannel(channel)) return;
    const std::string text = channelText(a, channel);
    if (isUnassigned(text, channel)) return;
    // The new name replaces what plays; no stop first.
    a.svc.player.setFileName(text);
    // Shows the name as the player reports it, so this comes after setFileName.
    a.setNowPlaying(a.svc.player.fileName());
    a.setMode(model::Mode::Channel);
    // Skip and Back count from this marker in channel mode.
    a.setChannelMarker(channel);
    a.setIndicator(true);
}

void channelDblClick(model::ProgramState& a, int channel) {
    if (!isChannel(channel)) return;
    const std::string& name = a.File2.selectedName();
    // With no file selected the channel keeps its text.
    if (name.empty()) return;
    setChannelText(a, channel, model::fullPath(a.File2.folder(), name));
}

void resetClick(model::ProgramState& a) {
    // A single click only changes the caption to a prompt; resetDblClick does the work and puts
    // "Reset" back.
    a.form1.setCaption(model::labelControl(44), "Reset >Double Click!");
}

void resetDblClick(model::ProgramState& a) {
    // Halting by name leaves the player idle with a non-empty file name.
    const std::string stop = a.form1.caption(model::labelControl(35));
    a.svc.player.setFileName(stop);
    for (int n = 1; n <= kChannelCount; ++n) setChannelText(a, n, placeholder(n));
    a.setNowPlaying("");
    a.setMode(model::Mode::None);
    a.setIndicator(false);
    a.form1.setCaption(model::labelControl(44), "Reset");
}

}  // namespace channels
