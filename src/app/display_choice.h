// Which of Qt's platforms the program runs on, chosen from the environment before Qt
// starts.
#pragma once

#include <string>
#include <string_view>

namespace app {

struct DisplayChoice {
    // The platform to ask Qt for; empty leaves Qt's own choice (the user's setting).
    std::string platform;
    // The variable that names the display, empty when the platform needs none.
    std::string variable;
    // What is missing ("DISPLAY is not set"); empty when the display is named.
    std::string missing;
};

// The layout depends on the window's place, which of the two desktop platforms only X11
// lets a client choose: with an X server at hand (XWayland too) the program uses it, and
// Wayland only where no X server is there. A platform the user set is kept.
DisplayChoice chooseDisplay(std::string_view userPlatform, std::string_view display,
                            std::string_view waylandDisplay);

}  // namespace app
