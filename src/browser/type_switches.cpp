#include "browser/type_switches.h"

namespace browser {

const std::array<SwitchRow, 8>& switchTable() {
    static const std::array<SwitchRow, 8> table = {{
        {"mpg", "*.mpg", "*.MPG", "check1.set"},
        {"mp3", "*.mp3", "*.MP3", "check2.set"},
        {"avi", "*.avi", "*.AVI", "check3.set"},
        {"wav", "*.wav", "*.WAV", "check4.set"},
        {"mid", "*.mid", "*.MID", "check5.set"},
        {"asf", "*.asf", "*.ASF", "check6.set"},
        {"mov", "*.mov", "*.MOV", "check7.set"},
        {"au", "*.au", "*.AU", "check8.set"},
    }};
    return table;
}

std::string firstLine(std::string_view bytes) {
    const std::size_t end = bytes.find_first_of("\r\n");
    return std::string(bytes.substr(0, end));
}

bool isOn(std::string_view text) { return text == "on"; }

// TODO(browser): the switch handler.
void checkClick(app::App&, int) {}

}  // namespace browser
