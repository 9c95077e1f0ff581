#include "app/events.h"

#include "app/startup.h"
#include "browser/browser.h"
#include "channels/channel_board.h"
#include "channels/playlist_files.h"
#include "model/program_state.h"
#include "playback/pending_build.h"
#include "playback/play_queue.h"
#include "playback/playback_state.h"
#include "playback/shuffle.h"
#include "playback/skip_back.h"
#include "presentation/audio_level.h"
#include "presentation/hover.h"
#include "presentation/panel.h"
#include "presentation/transport.h"

namespace app {

using model::channelNumber;
using model::Control;
using model::kKeyEnter;
using model::kKeyEsc;
using model::labelControl;
using model::labelNumber;
using model::ProgramState;
using playback::PlaybackState;

namespace {

bool listsReading(const ProgramState& a) { return a.Dir1.reading() || a.File2.reading(); }

// The folder queues take the media file list whole.
bool needsFileList(Control c) { return c == labelControl(46) || c == labelControl(47); }

// A click; the folder queue buttons take `files`, the media file list unless a click
// that waited was given a listing of its own.
void click(ProgramState& a, PlaybackState& p, Control c, const model::FileList& files) {
    if (needsFileList(c) && &files == &a.File2 && listsReading(a)) {
        // Runs once the listing is there, as if clicked then, on the folder open now; a
        // later one replaces it.
        const std::string folder = a.Dir1.reading() ? a.Dir1.folderAsked() : a.File2.folderAsked();
        a.waitingClick = model::WaitingClick{c, folder, a.File2.pattern(), nullptr};
        return;
    }
    if (a.waitingClick && playback::startsOrEndsPlayback(a, c, playback::ClickKind::Click))
        a.waitingClick.reset();
    if (!playback::admitClick(a, p, c, playback::ClickKind::Click)) return;
    if (const int ch = channelNumber(c)) return channels::channelClick(a, ch);
    switch (c) {
        case Control::File1:
            return channels::loadClick(a);
        case Control::File2:
            return browser::fileClick(a);
        case Control::Command1:
            return presentation::hoverPass(a);
        default:
            break;
    }
    switch (labelNumber(c)) {
        case 21:
        case 22:
        case 23:
        case 24:
            return presentation::displaySizeClick(a, labelNumber(c));
        case 25:
            return presentation::controlPanelClick(a);
        case 27:
            return endClick(a);
        case 30:
            return channels::saveClick(a);
        case 31:
            return channels::loadClick(a);
        case 33:
            return channels::delClick(a);
        case 35:
            return presentation::stopClick(a);
        case 38:
            return playback::playAllChannels(a);
        case 40:
            return playback::playShuffleChannels(a);
        case 41:
            return presentation::muteClick(a);
        case 44:
            return channels::resetClick(a);
        case 45:
            return presentation::pauseClick(a);
        case 46:
            return playback::playAllFolder(a, files);
        case 47:
            return playback::playShuffleFolder(a, p, files);
        case 48:
            return playback::skipClick(a);
        case 49:
            return playback::backClick(a);
        case 51:
            return presentation::levelClick(a);
        case 53:
            return presentation::tripleSizeClick(a);
        default:
            return;
    }
}

}  // namespace

void onClick(ProgramState& a, PlaybackState& p, Control c) { click(a, p, c, a.File2); }

void onDblClick(ProgramState& a, PlaybackState& p, Control c) {
    if (a.waitingClick && playback::startsOrEndsPlayback(a, c, playback::ClickKind::DblClick))
        a.waitingClick.reset();
    if (!playback::admitClick(a, p, c, playback::ClickKind::DblClick)) return;
    if (const int ch = channelNumber(c)) return channels::channelDblClick(a, ch);
    switch (labelNumber(c)) {
        case 44:
            return channels::resetDblClick(a);
        case 45:
            return presentation::pauseDblClick(a);
        case 51:
            return presentation::levelDblClick(a);
        default:
            return;
    }
}

void onFormClick(ProgramState& a) { presentation::hidePanel(a); }
void onFormDblClick(ProgramState& a) { presentation::showPanel(a); }

void onKeyDown(ProgramState& a, int keyCode) {
    if (keyCode == kKeyEnter) presentation::hidePanel(a);
    if (keyCode == kKeyEsc) presentation::showPanel(a);
}

void onTimer(ProgramState& a) { presentation::hoverPass(a); }

void onDriveChange(ProgramState& a, int drive) { browser::driveChange(a, drive); }

void onDirOpen(ProgramState& a, const std::string& folder) { a.setDirFolder(folder); }

void onListingArrived(ProgramState& a, PlaybackState& p) {
    if (!a.waitingClick) return;
    if (a.waitingClick->files ? a.waitingClick->files->reading() : listsReading(a)) return;
    model::WaitingClick waiting = std::move(*a.waitingClick);
    a.waitingClick.reset();
    click(a, p, waiting.control, waiting.files ? *waiting.files : a.File2);
}

void onMountsChanged(ProgramState& a) { browser::drivesChanged(a); }

void onSliderChange(ProgramState& a, int value) { a.setSliderValue(value); }

void onCheckToggled(ProgramState& a, int n, bool checked) { a.setChecked(n, checked); }

}  // namespace app
