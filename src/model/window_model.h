// The live state of the main window's controls: what the widgets show.
// The Qt layer reads the dirty set after each event and updates only those widgets.
#pragma once

#include <bitset>
#include <string>

#include "model/controls.h"

namespace app {

class WindowModel {
  public:
    using DirtySet = std::bitset<kControlCount>;

    WindowModel();

    const std::string& caption(Ctl c) const { return at(c).caption; }
    void setCaption(Ctl c, std::string_view text);

    bool visible(Ctl c) const { return at(c).visible; }
    void setVisible(Ctl c, bool v);

    Rgb foreColor(Ctl c) const { return at(c).fore; }
    void setForeColor(Ctl c, Rgb colour);

    const Rect& rect(Ctl c) const { return layoutOf(c).rect; }

    // Check boxes and the slider, set quietly: without the toolkit's change event,
    // which App::setChecked and App::setSliderValue raise.
    bool checked(Ctl c) const { return at(c).checked; }
    void setCheckedQuietly(Ctl c, bool v);
    int value(Ctl c) const { return at(c).value; }
    void setValueQuietly(Ctl c, int v);

    // Timer1's interval in milliseconds; 0 means stopped.
    int timerInterval() const { return timerInterval_; }
    void setTimerInterval(int ms);

    const DirtySet& dirty() const { return dirty_; }
    DirtySet takeDirty() {
        DirtySet d = dirty_;
        dirty_.reset();
        return d;
    }

  private:
    struct State {
        std::string caption;
        Rgb fore;
        bool visible = true;
        bool checked = false;
        int value = 0;
    };
    const State& at(Ctl c) const { return states_[static_cast<std::size_t>(c)]; }
    State& at(Ctl c) { return states_[static_cast<std::size_t>(c)]; }
    void touch(Ctl c) { dirty_.set(static_cast<std::size_t>(c)); }
    // Sets one property; only a real change marks the control dirty.
    template <class Field, class Value>
    void assign(Ctl c, Field State::*field, const Value& v) {
        Field& f = at(c).*field;
        if (f == v) return;
        f = v;
        touch(c);
    }

    std::array<State, kControlCount> states_;
    int timerInterval_ = 0;
    DirtySet dirty_;
};

}  // namespace app
