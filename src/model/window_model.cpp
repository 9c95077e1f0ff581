/*
 * Fills the controls from the form's layout table and routes each later change through a compare,
 * so that a control is marked dirty only when its value really differs.
 */
#include "model/window_model.h"

namespace model {

WindowModel::WindowModel() {
    for (int i = 0; i < kControlCount; ++i) {
        const Layout& l = form1Layout()[static_cast<std::size_t>(i)];
        State& s = states_[static_cast<std::size_t>(i)];
        s.caption = std::string(l.caption);
        fore_[static_cast<std::size_t>(i)] = l.fore;
        s.visible = l.visible;
    }
    // Everything starts dirty, so the first takeDirty returns every control.
    dirty_.set();
}

void WindowModel::setCaption(Control c, std::string_view text) { assign(c, &State::caption, text); }
void WindowModel::setVisible(Control c, bool v) { assign(c, &State::visible, v); }
void WindowModel::setForeColor(Control c, Rgb colour) {
    Rgb& f = fore_[static_cast<std::size_t>(c)];
    // fore_ lies outside State, so assign cannot reach it and the compare is repeated here.
    if (f == colour) return;
    f = colour;
    touch(c);
}
void WindowModel::setCheckedQuietly(Control c, bool v) { assign(c, &State::checked, v); }
void WindowModel::setValueQuietly(Control c, int v) { assign(c, &State::value, v); }

void WindowModel::setTimerInterval(int ms) {
    if (timerInterval_ == ms) return;
    timerInterval_ = ms;
    touch(Control::Timer1);
}

}  // namespace model
