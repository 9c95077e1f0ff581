// The live state of the main window's controls: what the widgets show.
// The Qt layer reads the dirty set after each event and updates only those widgets.
#pragma once

#include <bitset>
#include <string>

#include "model/controls.h"

namespace model {

class WindowModel {
  public:
    using DirtySet = std::bitset<kControlCount>;

    WindowModel();

    const std::string& caption(Control c) const { return at(c).caption; }
    void setCaption(Control c, std::string_view text);

    bool visible(Control c) const { return at(c).visible; }
    void setVisible(Control c, bool v);

    Rgb foreColor(Control c) const { return fore_[static_cast<std::size_t>(c)]; }
    void setForeColor(Control c, Rgb colour);

    const Rect& rect(Control c) const { return layoutOf(c).rect; }

    // Check boxes and the slider, set quietly: without the toolkit's change event,
    // which ProgramState::setChecked and ProgramState::setSliderValue raise.
    bool checked(Control c) const { return at(c).checked; }
    void setCheckedQuietly(Control c, bool v);
    int value(Control c) const { return at(c).value; }
    void setValueQuietly(Control c, int v);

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
        bool visible = true;
        bool checked = false;
        int value = 0;
    };
    const State& at(Control c) const { return states_[static_cast<std::size_t>(c)]; }
    State& at(Control c) { return states_[static_cast<std::size_t>(c)]; }
    void touch(Control c) { dirty_.set(static_cast<std::size_t>(c)); }
    // Sets one property; only a real change marks the control dirty.
    template <class Field, class Value>
    void assign(Control c, Field State::*field, const Value& v) {
        Field& f = at(c).*field;
        if (f == v) return;
        f = v;
        touch(c);
    }

    std::array<State, kControlCount> states_;
    // Apart from the rest: the hover pass reads every label's colour on each move.
    std::array<Rgb, kControlCount> fore_{};
    int timerInterval_ = 0;
    DirtySet dirty_;
};

}  // namespace model
