#include "browser/type_switches.h"

#include "model/program_state.h"
#include "platform/files.h"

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

namespace {

// The switch file follows the box; when it cannot be written the switch still works for
// this session and the problem is reported once.
void writeSwitchFile(model::ProgramState& a, std::string_view file, bool on) {
    const std::filesystem::path folder = a.dataFolder();
    if (folder.empty()) return a.reportDataFolderProblem("no data folder");
    const std::string error =
        platform::writeFileAtomically(folder / file, on ? "on\r\n" : "off\r\n");
    if (!error.empty()) a.reportDataFolderProblem(error);
}

}  // namespace

void checkClick(model::ProgramState& a, int n) {
    if (n < 1 || n > static_cast<int>(switchTable().size())) return;
    const SwitchRow& row = switchTable()[static_cast<std::size_t>(n - 1)];
    model::ListBox& set = a.store.List5;
    std::string& buffer = a.store.Text1;

    buffer.clear();
    const bool on = a.form1.checked(model::checkBoxControl(n));
    if (on) {
        for (std::string_view pattern : {row.lower, row.upper}) {
            bool present = false;
            for (int i = 0; i < set.count() && !present; ++i) present = set.entry(i) == pattern;
            if (!present) set.append(std::string(pattern));
        }
    } else {
        // The search ignores letter case, so the first removal takes whichever of the two
        // stands first and the second the other.
        for (std::string_view pattern : {row.lower, row.upper}) {
            set.setSelection(set.findPrefix(pattern));
            if (set.selection() >= 0) set.remove(set.selection());
        }
    }
    writeSwitchFile(a, row.file, on);

    for (int i = 0; i < set.count(); ++i) {
        buffer += ';';
        buffer += set.entry(i);
    }
    if (buffer.empty()) {
        a.File2.setPattern("*.zzzz");
    } else {
        buffer.erase(0, 1);
        a.File2.setPattern(buffer);
    }
}

}  // namespace browser
