#include "app/display_choice.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* userPlatform;
    const char* display;
    const char* waylandDisplay;
    const char* platform;
    const char* variable;
    const char* missing;
};

TEST(DisplayChoice, PrefersAnXServerAndKeepsTheUsersPlatform) {
    const Case cases[] = {
        // GNOME on Wayland: XWayland's DISPLAY is there as well, and wins; Wayland is
        // left to fall back on.
        {"", ":0", "wayland-0", "xcb;wayland", "DISPLAY", ""},
        {"", ":0", "", "xcb", "DISPLAY", ""},
        // Wayland alone: the native platform.
        {"", "", "wayland-0", "wayland", "WAYLAND_DISPLAY", ""},
        {"", "", "", "", "DISPLAY", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        // The user's choice stands, even against an X server.
        {"wayland", ":0", "wayland-0", "", "WAYLAND_DISPLAY", ""},
        {"wayland-egl", ":0", "", "", "WAYLAND_DISPLAY", "WAYLAND_DISPLAY is not set"},
        {"xcb", "", "wayland-0", "", "DISPLAY", "DISPLAY is not set"},
        {"xcb;wayland", ":1", "", "", "DISPLAY", ""},
        {"offscreen", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("QT_QPA_PLATFORM=") + c.userPlatform + " DISPLAY=" + c.display +
                     " WAYLAND_DISPLAY=" + c.waylandDisplay);
        const app::DisplayChoice got =
            app::chooseDisplay(c.userPlatform, c.display, c.waylandDisplay);
        EXPECT_EQ(got.platform, c.platform);
        EXPECT_EQ(got.variable, c.variable);
        EXPECT_EQ(got.missing, c.missing);
    }
}

}  // namespace
