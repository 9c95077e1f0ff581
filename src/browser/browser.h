// The browser's handlers: drive change, folder change, a click in the media file list.
// Builds on the model (which holds the lists), the player interface and platform/.
#pragma once

namespace model {
class ProgramState;
}

namespace browser {

// Sets up the three lists on the working folder and its drive.
void initBrowser(model::ProgramState& a);
// The mount table changed: the drive list is read again. When the drive shown is gone,
// the lists move to the root.
void drivesChanged(model::ProgramState& a);
// Drive1 Change: the folder list goes back to where it was left on the chosen drive;
// the drive already chosen, or one not in the list, changes nothing.
void driveChange(model::ProgramState& a, int drive);
// Dir1 Change: the media file list follows the folder list, and the drive list shows
// (and remembers the folder for) the drive that holds it.
void dirChange(model::ProgramState& a);
void fileClick(model::ProgramState& a);  // File2 Click

}  // namespace browser
