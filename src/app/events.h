// Routes the window's events to their handlers. app/ is the top layer and may include all.
#pragma once

#include <string>

#include "model/controls.h"

namespace app {
class ProgramState;

void onClick(
    ProgramState& a,
    Control c);  // labels, check boxes (after the toolkit toggled them), File1, File2, Command1
void onDblClick(ProgramState& a, Control c);  // labels
void onFormClick(ProgramState& a);
void onFormDblClick(ProgramState& a);
void onKeyDown(ProgramState& a, int keyCode);  // Form1's key preview
void onTimer(ProgramState& a);
void onDriveChange(ProgramState& a, int drive);
// The user opened a folder in the folder list.
void onDirOpen(ProgramState& a, const std::string& folder);
// A listing of the folder list or the media file list arrived: a folder queue button
// clicked while it was read runs now.
void onListingArrived(ProgramState& a);
// The system's mount table changed.
void onMountsChanged(ProgramState& a);
// The user moved the slider.
void onSliderChange(ProgramState& a, int value);
// The user toggled a check box.
void onCheckToggled(ProgramState& a, int n, bool checked);

}  // namespace app
