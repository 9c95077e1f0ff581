#include "ui/panel.h"

#include "model/program_state.h"
#include "player/media_player.h"

namespace ui {
namespace {

using app::Control;

void setRange(app::WindowModel& w, Control first, Control last, bool shown) {
    for (int i = app::controlIndex(first); i <= app::controlIndex(last); ++i) {
        w.setVisible(static_cast<Control>(i), shown);
    }
}

void setLabels(app::WindowModel& w, int first, int last, bool shown) {
    setRange(w, app::labelControl(first), app::labelControl(last), shown);
}

// One walk through the panel in its fixed order. MediaPlayer1, Command1, Text2 and
// Timer1 are not part of it: the video and the level box stay as they are.
void walkPanel(app::ProgramState& a, bool shown) {
    app::WindowModel& w = a.form1;
    w.setVisible(Control::Text1, shown);
    w.setVisible(Control::File1, shown);
    w.setVisible(Control::File2, shown);
    w.setVisible(Control::Drive1, shown);
    w.setVisible(Control::Dir1, shown);
    setRange(w, app::checkBoxControl(1), app::checkBoxControl(8), shown);
    // The slider comes back only if the user left it open.
    if (!shown) {
        w.setVisible(Control::HScroll1, false);
    } else if (w.caption(app::labelControl(52)) == "on") {
        w.setVisible(Control::HScroll1, true);
    }
    setLabels(w, 1, 51, shown);
    w.setVisible(app::labelControl(52), false);  // the flag itself is never shown
    w.setVisible(app::labelControl(53), shown);
    if (shown && a.svc.player.mute()) w.setForeColor(app::labelControl(41), app::kRed);
}

}  // namespace

void hidePanel(app::ProgramState& a) { walkPanel(a, false); }
void showPanel(app::ProgramState& a) { walkPanel(a, true); }

}  // namespace ui
