#include "app/display_choice.h"

namespace app {

DisplayChoice chooseDisplay(std::string_view userPlatform, std::string_view display,
                            std::string_view waylandDisplay) {
    DisplayChoice c;
    if (userPlatform.empty()) {
        if (!display.empty()) {
            // A stale DISPLAY leaves Wayland to fall back on.
            c.platform = waylandDisplay.empty() ? "xcb" : "xcb;wayland";
            c.variable = "DISPLAY";
        } else if (!waylandDisplay.empty()) {
            c.platform = "wayland";
            c.variable = "WAYLAND_DISPLAY";
        } else {
            c.variable = "DISPLAY";
            c.missing = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        }
        return c;
    }
    // The first platform of the user's list decides; the others (offscreen, vnc...) need
    // no display variable.
    if (userPlatform.starts_with("wayland")) {
        c.variable = "WAYLAND_DISPLAY";
        if (waylandDisplay.empty()) c.missing = "WAYLAND_DISPLAY is not set";
    } else if (userPlatform.starts_with("xcb")) {
        c.variable = "DISPLAY";
        if (display.empty()) c.missing = "DISPLAY is not set";
    }
    return c;
}

}  // namespace app
