#include "browser/browser.h"

namespace browser {

// TODO(browser)
void initBrowser(app::App&) {}
void driveChange(app::App&) {}
void dirChange(app::App&) {}
void fileClick(app::App&) {}

}  // namespace browser
