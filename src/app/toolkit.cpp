#include "app/toolkit.h"

#include "app/events.h"
#include "browser/browser.h"
#include "browser/type_switches.h"
#include "ui/audio_level.h"

namespace app {

using model::checkBoxControl;
using model::Control;
using model::ProgramState;
using model::Toolkit;

namespace {

class Emulation final : public Toolkit {
  public:
    void setChecked(ProgramState& a, int n, bool checked) override {
        const Control box = checkBoxControl(n);
        if (a.form1.checked(box) == checked) return;
        a.form1.setCheckedQuietly(box, checked);
        browser::checkClick(a, n);
    }

    void setSliderValue(ProgramState& a, int value) override {
        if (a.form1.value(Control::HScroll1) == value) return;
        a.form1.setValueQuietly(Control::HScroll1, value);
        ui::sliderChange(a);
    }

    void setDirFolder(ProgramState& a, const std::string& folder,
                      const std::string& orElse) override {
        a.Dir1.setFolder(
            folder, [&a] { browser::dirChange(a); }, orElse);
    }

    void listingArrived(ProgramState& a) override { onListingArrived(a); }
};

}  // namespace

Toolkit& toolkit() {
    static Emulation instance;
    return instance;
}

}  // namespace app
