#include "browser/type_switches.h"

#include <memory>
#include <optional>
#include <utility>

#include "model/program_state.h"
#include "platform/blocking_pool.h"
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

// A write refused while the folder does not answer is tried again this much later.
constexpr int kRetryMs = 1000;
// A write still on its way after this is reported; it goes on, and the newest state
// follows it.
constexpr int kReportMs = 5000;

void startSwitchWrite(model::ProgramState& a, std::size_t i);

void retryLater(model::ProgramState& a) {
    model::SwitchWrites& w = a.switchWrites;
    if (w.retryArmed) return;
    w.retryArmed = true;
    a.svc.scheduler.singleShot(kRetryMs, [&a] {
        a.switchWrites.retryArmed = false;
        for (std::size_t i = 0; i < switchTable().size(); ++i) startSwitchWrite(a, i);
    });
}

// Writes the newest state asked for switch file i, unless a write of it is on its way
// (its answer starts the next).
void startSwitchWrite(model::ProgramState& a, std::size_t i) {
    model::SwitchWrites& w = a.switchWrites;
    if (w.writing[i] || !w.toWrite[i]) return;
    const bool on = *std::exchange(w.toWrite[i], std::nullopt);
    const std::filesystem::path folder = a.dataFolder();
    if (folder.empty()) return a.reportDataFolderProblem("no data folder");
    const std::filesystem::path file = folder / switchTable()[i].file;
    w.writing[i] = true;
    auto error = std::make_shared<std::string>();
    auto report = std::make_shared<platform::Scheduler::Id>(0);
    a.svc.pool.submit({file.string(), folder.string(),
                       [error, file, on] {
                           *error = platform::writeFileAtomically(file, on ? "on\r\n" : "off\r\n");
                       },
                       [&a, i, on, error, report, folder](bool ran) {
                           model::SwitchWrites& writes = a.switchWrites;
                           writes.writing[i] = false;
                           if (*report != 0) a.svc.scheduler.cancel(*report);
                           if (!ran) {
                               // Kept for when the folder answers again, unless a newer state came.
                               if (!writes.toWrite[i]) writes.toWrite[i] = on;
                               a.reportDataFolderProblem(folder.string() + ": not answering");
                               return retryLater(a);
                           }
                           if (!error->empty()) a.reportDataFolderProblem(*error);
                           startSwitchWrite(a, i);
                       }});
    if (!w.writing[i]) return;  // answered at once
    *report = a.svc.scheduler.singleShot(kReportMs, [&a, i, folder] {
        if (a.switchWrites.writing[i])
            a.reportDataFolderProblem(folder.string() + ": not answering");
    });
}

// The switch file follows the box; when it cannot be written the switch still works for
// this session and the problem is reported once.
void writeSwitchFile(model::ProgramState& a, std::size_t i, bool on) {
    a.switchWrites.toWrite[i] = on;
    startSwitchWrite(a, i);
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
    writeSwitchFile(a, static_cast<std::size_t>(n - 1), on);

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
