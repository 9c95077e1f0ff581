// The program on the desktop: its media controls on the session bus and the screensaver
// hold, kept up to date with the players.
#pragma once

#include <functional>
#include <string>

#include "desktop/media_controls.h"
#include "platform/dbus/mpris_service.h"
#include "platform/dbus/screensaver_hold.h"
#include "platform/dbus/session_bus.h"

namespace model {
class ProgramState;
}

namespace app::qt {

class DesktopIntegration {
  public:
    // `sync` shows in the window what a request from the desktop changed; `busProblem`,
    // when not empty, says why there is no session bus to use; the bus is reached on
    // `pool`.
    DesktopIntegration(model::ProgramState& a, std::function<void()> sync,
                       const std::string& busProblem, platform::BlockingPool& pool);

    // Call after every change of the program's state; cheap when nothing changed.
    void update();
    // The program ends: the screensaver is let go, then `then` runs from the event loop.
    void end(std::function<void()> then) { hold_.letGo(std::move(then)); }

  private:
    model::ProgramState& app_;
    platform::dbus::SessionBus bus_;
    desktop::Commands commands_;
    desktop::MediaWatch watch_;
    platform::dbus::MprisService mpris_;
    platform::dbus::ScreensaverHold hold_;
};

}  // namespace app::qt
