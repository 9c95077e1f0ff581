// The program as assistive tools list it. Its application name stays the desktop id, which
// names the window class and the Wayland app id; the tools show this name instead.
#pragma once

namespace app::qt {

inline constexpr const char* kProgramName = "Channel Player";

// Before any window opens: the tools read the application once and keep what they read.
void installApplicationAccess();

}  // namespace app::qt
