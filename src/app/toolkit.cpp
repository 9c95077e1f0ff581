#include "app/toolkit.h"

#include <memory>
#include <optional>

#include "app/events.h"
#include "browser/browser.h"
#include "browser/type_switches.h"
#include "model/file_names.h"
#include "presentation/audio_level.h"

namespace app {

using model::checkBoxControl;
using model::Control;
using model::ProgramState;

void ToolkitEmulation::setChecked(ProgramState& a, int n, bool checked) {
    const Control box = checkBoxControl(n);
    if (a.form1.checked(box) == checked) return;
    a.form1.setCheckedQuietly(box, checked);
    // Has to follow the store: checkClick reads the box to choose between adding and removing
    // patterns.
    browser::checkClick(a, n);
}

void ToolkitEmulation::setSliderValue(ProgramState& a, int value) {
    if (a.form1.value(Control::HScroll1) == value) return;
    a.form1.setValueQuietly(Control::HScroll1, value);
    presentation::sliderChange(a);
}

namespace {

// The media file list left its folder for the folder list's move, and the folder list
// stayed where it was: it shows that folder again.
void followFolderList(ProgramState& a) {
    if (a.File2.away() && !a.Dir1.reading()) a.File2.setFolder(a.Dir1.folder());
}

}  // namespace

void ToolkitEmulation::setDirFolder(ProgramState& a, const std::string& folder,
                                    const std::string& orElse) {
    const std::string next = model::normalFolder(folder);
    if (next != a.Dir1.folder()) {
        // While the next folder's listing is read, no file of the folder left behind
        // shows, nor can be clicked.
        a.File2.leave();
        // A folder queue button still waiting acts on the folder open when it was
        // clicked, which now needs a listing of its own.
        std::optional<model::WaitingClick>& waiting = a.waitingClick;
        if (waiting && !waiting->files && waiting->folder != next) {
            waiting->files = std::make_unique<model::FileList>(waiting->pattern, a.svc.folders);
            waiting->files->onRead = [this, &a] { listingArrived(a); };
            waiting->files->setFolder(waiting->folder);
        }
    }
    a.Dir1.setFolder(
        folder, [&a] { browser::dirChange(a); }, orElse);
    followFolderList(a);
}

void ToolkitEmulation::listingArrived(ProgramState& a) {
    followFolderList(a);
    onListingArrived(a, playback_);
}

}  // namespace app
