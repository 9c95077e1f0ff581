#include "presentation/panel.h"

#include "model/program_state.h"
#include "platform/media_player.h"

namespace presentation {
namespace {

using model::Control;

void setRange(model::WindowModel& w, Control first, Control last, bool shown) {
    for (int i = model::controlIndex(first); i <= model::controlIndex(last); ++i) {
        w.setVisible(static_cast<Control>(i), shown);
    }
}

void setLabels(model::WindowModel& w, int first, int last, bool shown) {
    setRange(w, model::labelControl(first), model::labelControl(last), shown);
}

// One walk through the panel in its fixed order. MediaPlayer1, Command1, Text2 and
// Timer1 are not part of it: the video and the level box stay as they are.
void walkPanel(model::ProgramState& a, bool shown) {
    model::WindowModel& w = a.form1;
    w.setVisible(Control::Text1, shown);
    w.setVisible(Control::File1, shown);
    w.setVisible(Control::File2, shown);
    w.setVisible(Control::Drive1, shown);
    w.setVisible(Control::Dir1, shown);
    setRange(w, model::checkBoxControl(1), model::checkBoxControl(8), shown);
    // The slider comes back only if the user left it open.
    if (!shown) {
        w.setVisible(Control::HScroll1, false);
    } else if (w.caption(model::labelControl(52)) == "on") {
        w.setVisible(Control::HScroll1, true);
    }
    setLabels(w, 1, 51, shown);
    w.setVisible(model::labelControl(52), false);  // the flag itself is never shown
    w.setVisible(model::labelControl(53), shown);
    if (shown && a.svc.player.mute()) w.setForeColor(model::labelControl(41), model::kRed);
}

}  // namespace

void hidePanel(model::ProgramState& a) { walkPanel(a, false); }
void showPanel(model::ProgramState& a) { walkPanel(a, true); }

}  // namespace presentation
