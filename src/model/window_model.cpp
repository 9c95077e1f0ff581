#include "model/window_model.h"

namespace app {

WindowModel::WindowModel() {
    for (int i = 0; i < kControlCount; ++i) {
        const Layout& l = form1Layout()[static_cast<std::size_t>(i)];
        State& s = states_[static_cast<std::size_t>(i)];
        s.caption = std::string(l.caption);
        s.fore = l.fore;
        s.visible = l.visible;
    }
    dirty_.set();
}

void WindowModel::setCaption(Ctl c, std::string_view text) {
    State& s = at(c);
    if (s.caption == text) return;
    s.caption.assign(text);
    touch(c);
}

void WindowModel::setVisible(Ctl c, bool v) {
    State& s = at(c);
    if (s.visible == v) return;
    s.visible = v;
    touch(c);
}

void WindowModel::setForeColor(Ctl c, Rgb colour) {
    State& s = at(c);
    if (s.fore == colour) return;
    s.fore = colour;
    touch(c);
}

void WindowModel::setCheckedRaw(Ctl c, bool v) {
    State& s = at(c);
    if (s.checked == v) return;
    s.checked = v;
    touch(c);
}

void WindowModel::setValueRaw(Ctl c, int v) {
    State& s = at(c);
    if (s.value == v) return;
    s.value = v;
    touch(c);
}

void WindowModel::setTimerInterval(int ms) {
    if (timerInterval_ == ms) return;
    timerInterval_ = ms;
    touch(Ctl::Timer1);
}

}  // namespace app
