#include "app/toolkit.h"

#include "browser/browser.h"
#include "browser/type_switches.h"
#include "ui/audio_level.h"

namespace app {
namespace {

class Emulation final : public Toolkit {
  public:
    void setChecked(App& a, int n, bool checked) override {
        const Ctl box = check(n);
        if (a.form1.checked(box) == checked) return;
        a.form1.setCheckedRaw(box, checked);
        browser::checkClick(a, n);
    }

    void setSliderValue(App& a, int value) override {
        if (a.form1.value(Ctl::HScroll1) == value) return;
        a.form1.setValueRaw(Ctl::HScroll1, value);
        ui::sliderChange(a);
    }

    void setDirFolder(App& a, const std::string& folder) override {
        if (a.Dir1.setFolder(folder)) browser::dirChange(a);
    }
};

}  // namespace

Toolkit& toolkit() {
    static Emulation instance;
    return instance;
}

}  // namespace app
