/*
 * Brings the program's state to its starting point: the screen check, the data folder and its
 * switch files, the switches, the browser, then the volume and the form. A refused screen ends it
 * before anything is written to disk. Trouble with creating the folder or a switch file is
 * reported through the state, and start-up goes on.
 */
#include "app/startup.h"

#include <system_error>
#include <variant>

#include "browser/browser.h"
#include "browser/type_switches.h"
#include "model/program_state.h"
#include "platform/files.h"
#include "platform/sound_devices.h"

namespace app {

using model::Control;
using model::labelControl;
using model::leadingNumber;
using model::ListBox;
using model::ProgramState;

const std::string kScreenMessage =
    "このソフトは、XGA(1024*768)モード専用です。\r\nお手数ですが解像度を変更してお使いください。";
const std::string kScreenTitle = " 画面解像度変更";

namespace {

constexpr int kScreenHeight = 768;
// A switch file holds one short line; anything beyond this is not looked at.
constexpr std::size_t kSwitchFileMaxBytes = 64 * 1024;

// Gives the path even if the folder could not be made. create_directory sets the error code anew,
// so what the test before it left there is not reported.
std::filesystem::path makeDataFolder(ProgramState& a) {
    const std::filesystem::path folder = a.workingFolder() / "mpdata";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directory(folder, ec);
        if (ec) a.reportDataFolderProblem(folder.string() + ": " + ec.message());
    }
    return folder;
}

void createMissingSwitchFiles(ProgramState& a, const std::filesystem::path& folder) {
    for (const browser::SwitchRow& row : browser::switchTable()) {
        const std::filesystem::path file = folder / row.file;
        std::error_code ec;
        // Looks at a link itself, not its target, so a dangling link counts as present and is not
        // replaced by a new file.
        if (std::filesystem::exists(std::filesystem::symlink_status(file, ec))) continue;
        const std::string error = platform::writeFileAtomically(file, "off\r\n");
        if (!error.empty()) a.reportDataFolderProblem(error);
    }
}

// The switch file's first line; a file that cannot be read, or is empty, reads as "off".
std::string readSwitchText(const std::filesystem::path& file) {
    auto bytes = platform::readRegularFile(file, kSwitchFileMaxBytes);
    if (const auto* text = std::get_if<std::string>(&bytes)) {
        if (!text->empty()) return browser::firstLine(*text);
    }
    return "off";
}

void appendIfMissing(ListBox& list, std::string_view pattern) {
    for (int i = 0; i < list.count(); ++i) {
        if (list.entry(i) == pattern) return;
    }
    list.append(std::string(pattern));
}

}  // namespace

bool startup(ProgramState& a) {
    // The height must match exactly: 1080 is refused like 600, and so is the 0 that QtScreen gives
    // when there is no screen. The width is not checked.
    if (a.svc.screen.height() != kScreenHeight) {
        a.svc.messages.show(kScreenMessage, kScreenTitle);
        a.quitRequested = true;
        return false;
    }

    const std::filesystem::path dataFolder = makeDataFolder(a);
    a.File1.setFolder(dataFolder.string());
    platform::removeStaleTemporaryFiles(dataFolder);
    createMissingSwitchFiles(a, dataFolder);

    a.setIndicator(false);
    a.store.List5.clear();
    const auto& table = browser::switchTable();
    // Switches count from 1 and the table from 0, so switch 1 uses row 0; the table needs at least
    // eight rows. The text is stored whether or not it means on.
    for (int n = 1; n <= 8; ++n) {
        const browser::SwitchRow& row = table[static_cast<std::size_t>(n - 1)];
        std::string text = readSwitchText(dataFolder / row.file);
        a.store.switchTexts[static_cast<std::size_t>(n - 1)] = text;
        if (browser::isOn(text)) {
            a.setChecked(n, true);
            appendIfMissing(a.store.List5, row.lower);
            appendIfMissing(a.store.List5, row.upper);
        }
    }
    // These two end up checked whatever their files say; their stored texts stay as read.
    a.setChecked(1, true);
    a.setChecked(2, true);
    // The media file list gets its folder only now: every switch above sets its pattern,
    // and a big folder is read once, with the final patterns.
    browser::initBrowser(a);

    const std::uint32_t packed = platform::GetVolume(a.svc.sound);
    // The low 16 bits hold one level, 0 to 65535. The slider's value is centred on zero and is
    // read back from the caption: 49152 becomes 16384, and 0 becomes -32768.
    const unsigned level = packed & 0xFFFFu;
    a.form1.setCaption(Control::Text2, std::to_string(level));
    a.setSliderValue(static_cast<int>(leadingNumber(a.form1.caption(Control::Text2)) - 32768));

    a.form1.setCaption(Control::Text1, "");
    a.form1.setVisible(Control::Text2, false);
    a.form1.setVisible(labelControl(52), false);
    a.form1.setTimerInterval(10);
    return true;
}

// Only raises the flag, as a refused start does; nothing is closed here.
void endClick(ProgramState& a) { a.quitRequested = true; }

}  // namespace app
