#pragma once

#include <cstdint>

namespace model {
class ProgramState;
}

namespace presentation {

// One hover pass: Timer1 Timer and Command1 Click.
void hoverPass(model::ProgramState& a);

// When Timer1 runs the hover pass. A pass can only change what it shows when the pointer
// moved or a handler changed the window, so it runs on those and otherwise sleeps: a
// still pointer costs nothing. Where the window cannot see the pointer move (a modal
// box, the enlarged window in front, the pointer over another program's window) it polls
// every period, and it also polls for a short linger after each handler, so what the
// user sees is what a steady 10 ms poll gives. Passes are at least a period apart.
class HoverWake {
  public:
    static constexpr int kPeriodMs = 10;
    static constexpr int kLingerMs = 100;
    static constexpr int kNoWake = -1;

    struct Step {
        bool runPass = false;
        int wakeInMs = kNoWake;  // when to call tick() next; kNoWake: only on news
    };

    // Times are milliseconds of a clock that wraps modulo 2^32.
    Step moved(std::uint32_t now);    // the pointer moved where the window sees it
    Step handled(std::uint32_t now);  // an event handler ran
    Step tick(std::uint32_t now);     // the timer asked for by the last step fired
    // Whether the window cannot see the pointer's motion now; it polls while it cannot.
    // The caller reports a change of it as news (moved or handled).
    void setBlind(bool blind) { blind_ = blind; }

    bool blind() const { return blind_; }

  private:
    Step next(std::uint32_t now);
    bool due(std::uint32_t now) const;
    // Within the linger after a handler, or blind: a pass every period.
    bool polling(std::uint32_t now) const;

    bool ranOnce_ = false;
    bool owed_ = false;  // a change waits for the period to pass
    bool blind_ = false;
    std::uint32_t lastPass_ = 0;
    std::uint32_t lastChange_ = 0;
};

}  // namespace presentation
