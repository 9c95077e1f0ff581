// The browser's handlers: drive change, folder change, a click in the media file list.
// Builds on the model (which holds the lists), the player interface and platform/.
#pragma once

namespace app {
class App;
}

namespace browser {

// Sets up the three lists on the working folder and its drive.
void initBrowser(app::App& a);
void driveChange(app::App& a);  // Drive1 Change: the folder list moves to the chosen drive
void dirChange(app::App& a);    // Dir1 Change: the media file list follows the folder list
void fileClick(app::App& a);    // File2 Click

}  // namespace browser
