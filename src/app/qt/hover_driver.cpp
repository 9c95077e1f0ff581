#include "app/qt/hover_driver.h"

#include <algorithm>

#include "model/program_state.h"

namespace app::qt {

using model::ProgramState;

HoverDriver::HoverDriver(ProgramState& a, std::function<void()> pass)
    : app_(a), pass_(std::move(pass)) {
    timer1_.setSingleShot(true);
    timer1_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer1_, &QTimer::timeout, &timer1_, [this] {
        wake_.setBlind(blind());
        step(wake_.tick(now()));
    });
}

void HoverDriver::setOn(bool on) {
    on_ = on;
    if (on_)
        news(false);
    else
        timer1_.stop();
}

std::uint32_t HoverDriver::now() const { return app_.svc.clock.tickCount(); }

bool HoverDriver::blind() const { return !pointerSeen_ || blocked_ || app_.svc.form3.isOpen(); }

void HoverDriver::step(presentation::HoverWake::Step step) {
    if (!on_) return;
    if (step.runPass) pass_();
    if (step.wakeInMs == presentation::HoverWake::kNoWake) {
        if (timer1_.isActive()) timer1_.stop();
    } else {
        timer1_.start(std::max(step.wakeInMs, 1));
    }
}

void HoverDriver::pointerNews(bool moved, bool seen) {
    pointerSeen_ = seen;
    // Losing sight of the pointer is news as well: the poll starts with a pass.
    news(moved);
}

void HoverDriver::setBlocked(bool blocked) {
    blocked_ = blocked;
    news(false);
}

void HoverDriver::news(bool moved) {
    if (!on_) return;
    wake_.setBlind(blind());
    step(moved ? wake_.moved(now()) : wake_.handled(now()));
}

}  // namespace app::qt
