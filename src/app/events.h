// Routes the window's events to their handlers. app/ is the top layer and may include all.
#pragma once

#include <string>

#include "model/controls.h"

namespace model {
class ProgramState;
}
namespace playback {
struct PlaybackState;
}

namespace app {

// Labels, check boxes (after the toolkit toggled them), File1, File2, Command1. A click
// may start or cancel playback's pending build, hence `p`.
void onClick(model::ProgramState& a, playback::PlaybackState& p, model::Control c);
void onDblClick(model::ProgramState& a, playback::PlaybackState& p,
                model::Control c);  // labels
void onFormClick(model::ProgramState& a);
void onFormDblClick(model::ProgramState& a);
void onKeyDown(model::ProgramState& a, int keyCode);  // Form1's key preview
void onTimer(model::ProgramState& a);
void onDriveChange(model::ProgramState& a, int drive);
// The user opened a folder in the folder list.
void onDirOpen(model::ProgramState& a, const std::string& folder);
// A listing of the folder list or the media file list arrived: a folder queue button
// clicked while it was read runs now.
void onListingArrived(model::ProgramState& a, playback::PlaybackState& p);
// The system's mount table changed.
void onMountsChanged(model::ProgramState& a);
// The user moved the slider.
void onSliderChange(model::ProgramState& a, int value);
// The user toggled a check box.
void onCheckToggled(model::ProgramState& a, int n, bool checked);

}  // namespace app
