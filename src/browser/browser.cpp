#include "browser/browser.h"

#include "model/file_names.h"
#include "model/program_state.h"
#include "platform/media_player.h"

namespace browser {

namespace {

// The drive list shows the drive that holds the folder shown, once both are listed.
void drivesListed(model::ProgramState& a, bool chosenGone) {
    if (chosenGone) {
        // The drive shown went away: like a vanished folder, back to the root.
        a.Drive1.setCurrent(0);
        a.setDirFolder("/");
        return;
    }
    if (a.Dir1.reading() || a.Dir1.folder().empty()) return;
    a.Drive1.selectFor(a.Dir1.folder());
    a.Drive1.remember(a.Dir1.folder());
}

}  // namespace

void initBrowser(model::ProgramState& a) {
    const std::string folder = a.workingFolder().string();
    a.Drive1.refresh([&a](bool gone) { drivesListed(a, gone); });
    a.Drive1.selectFor(folder);
    a.setDirFolder(folder);
    if (a.Dir1.reading()) return;  // the change notice comes with the listing
    // The folder list may already stand there, and then raises no change notice.
    a.Drive1.remember(a.Dir1.folder());
    if (a.File2.folder() != a.Dir1.folder()) a.File2.setFolder(a.Dir1.folder());
}

void drivesChanged(model::ProgramState& a) {
    a.Drive1.refresh([&a](bool gone) { drivesListed(a, gone); });
}

void driveChange(model::ProgramState& a, int drive) {
    if (drive < 0 || static_cast<std::size_t>(drive) >= a.Drive1.drives().size()) return;
    if (drive == a.Drive1.current()) return;
    a.Drive1.setCurrent(drive);
    // A last folder that has gone since falls back to the drive's root.
    a.setDirFolder(a.Drive1.folderOn(drive), a.Drive1.currentDrive());
}

void dirChange(model::ProgramState& a) {
    a.Drive1.remember(a.Dir1.folder());
    a.Drive1.selectFor(a.Dir1.folder());
    a.File2.setFolder(a.Dir1.folder());
}

void fileClick(model::ProgramState& a) {
    if (a.File2.selectionIndex() < 0) return;
    platform::MediaPlayer& p = a.svc.player;
    p.stop();
    p.setFileName(model::fullPath(a.File2.folder(), a.File2.selectedName()));
    a.setNowPlaying(p.fileName());
    a.setMode(model::Mode::FileList);
    a.setIndicator(true);
}

}  // namespace browser
