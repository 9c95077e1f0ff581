/*
 * Stores a value the program sets on a control, then runs the handler that goes with it, which
 * works from the stored state. Setting a check box or the slider to the value it already has runs
 * nothing.
 */
#include "app/toolkit.h"

#include "app/events.h"
#include "browser/browser.h"
#include "browser/type_switches.h"
#include "ui/audio_level.h"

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
    ui::sliderChange(a);
}

void ToolkitEmulation::setDirFolder(ProgramState& a, const std::string& folder,
                                    const std::string& orElse) {
    // The callback keeps a reference to the state, which must outlive a notice that comes only
    // with the listing.
    a.Dir1.setFolder(
        folder, [&a] { browser::dirChange(a); }, orElse);
}

void ToolkitEmulation::listingArrived(ProgramState& a) { onListingArrived(a, playback_); }

}  // namespace app
