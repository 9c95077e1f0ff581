// Routes the window's events to their handlers. app/ is the top layer and may include all.
#pragma once

#include <string>

#include "model/controls.h"

namespace app {
class App;

void onClick(
    App& a,
    Control c);  // labels, check boxes (after the toolkit toggled them), File1, File2, Command1
void onDblClick(App& a, Control c);  // labels
void onFormClick(App& a);
void onFormDblClick(App& a);
void onKeyDown(App& a, int keyCode);  // Form1's key preview
void onTimer(App& a);
void onDriveChange(App& a, int drive);
// The user opened a folder in the folder list.
void onDirOpen(App& a, const std::string& folder);
// A listing of the folder list or the media file list arrived: a folder queue button
// clicked while it was read runs now.
void onListingArrived(App& a);
// The system's mount table changed.
void onMountsChanged(App& a);
// The user moved the slider.
void onSliderChange(App& a, int value);
// The user toggled a check box.
void onCheckToggled(App& a, int n, bool checked);

}  // namespace app
