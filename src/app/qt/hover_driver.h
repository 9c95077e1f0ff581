// Timer1 on the screen: the hover pass runs when the wake rule says so, and the rule
// hears of the pointer, of modal boxes and of every handled event.
#pragma once

#include <QTimer>
#include <cstdint>
#include <functional>

#include "presentation/hover.h"

namespace model {
class ProgramState;
}

namespace app::qt {

class HoverDriver {
  public:
    // `pass` runs one hover pass and shows what it changed.
    HoverDriver(model::ProgramState& a, std::function<void()> pass);

    // Timer1's interval turns the passes on; when they run is the wake rule's.
    void setOn(bool on);
    // News of the pointer: it moved where we see it, or we stopped seeing it
    // (`seen` tells which holds now).
    void pointerNews(bool moved, bool seen);
    // A modal box in front takes the pointer's events from the window.
    void setBlocked(bool blocked);
    // Tells the wake rule of motion seen (`moved`) or of any other change, and acts on it.
    void news(bool moved);

  private:
    // Runs the pass when `step` says so and arms the timer for the next one.
    void step(presentation::HoverWake::Step step);
    // Whether the pointer's motion cannot reach the window now.
    bool blind() const;
    std::uint32_t now() const;

    model::ProgramState& app_;
    std::function<void()> pass_;
    QTimer timer1_;
    presentation::HoverWake wake_;
    bool on_ = false;           // Timer1 has an interval
    bool pointerSeen_ = false;  // motion reaches us as events
    bool blocked_ = false;      // a modal box is in front
};

}  // namespace app::qt
