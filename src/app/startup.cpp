#include "app/startup.h"

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <variant>
#include <vector>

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

// What start-up finds in the data folder: the problems met, in order, and the switch
// files' first lines.
struct DataFolder {
    std::vector<std::string> problems;
    std::array<std::string, 8> switchTexts;
};

// Creates the data folder and the missing switch files, and reads the switch files. Runs
// on the pool: any of it may wait for good on a file system that stopped answering.
DataFolder prepareDataFolder(const std::filesystem::path& folder) {
    DataFolder d;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directory(folder, ec);
        if (ec) d.problems.push_back(folder.string() + ": " + ec.message());
    }
    platform::removeStaleTemporaryFiles(folder);
    const auto& table = browser::switchTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::filesystem::path file = folder / table[i].file;
        if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
            const std::string error = platform::writeFileAtomically(file, "off\r\n");
            if (!error.empty()) d.problems.push_back(error);
        }
        // A file that cannot be read, or is empty, reads as "off".
        d.switchTexts[i] = "off";
        auto bytes = platform::readRegularFile(file, kSwitchFileMaxBytes);
        if (const auto* text = std::get_if<std::string>(&bytes)) {
            if (!text->empty()) d.switchTexts[i] = browser::firstLine(*text);
        }
    }
    return d;
}

// The data folder as prepared on the pool, or nullopt when it did not answer within the
// bound. The window is not open yet, so this is the one wait start-up makes, and a short
// one: the switches then start off, in memory.
std::optional<DataFolder> readDataFolder(ProgramState& a, const std::filesystem::path& folder,
                                         std::chrono::milliseconds bound) {
    struct Shared {
        std::mutex mutex;
        std::condition_variable ready;
        std::optional<DataFolder> result;
    };
    auto shared = std::make_shared<Shared>();
    a.svc.pool.submit({folder.string(),
                       folder.string(),
                       [shared, folder] {
                           DataFolder d = prepareDataFolder(folder);
                           const std::lock_guard lock(shared->mutex);
                           shared->result = std::move(d);
                           shared->ready.notify_all();
                       },
                       {}});
    std::unique_lock lock(shared->mutex);
    if (!shared->ready.wait_for(lock, bound, [&] { return shared->result.has_value(); }))
        return std::nullopt;
    return std::move(shared->result);
}

void appendIfMissing(ListBox& list, std::string_view pattern) {
    for (int i = 0; i < list.count(); ++i) {
        if (list.entry(i) == pattern) return;
    }
    list.append(std::string(pattern));
}

}  // namespace

bool startup(ProgramState& a, std::chrono::milliseconds dataFolderBound) {
    if (a.svc.screen.height() != kScreenHeight) {
        a.svc.messages.show(kScreenMessage, kScreenTitle);
        a.quitRequested = true;
        return false;
    }

    const std::filesystem::path dataFolder = a.workingFolder() / "mpdata";
    std::optional<DataFolder> found = readDataFolder(a, dataFolder, dataFolderBound);
    a.File1.setFolder(dataFolder.string());
    if (!found) {
        a.reportDataFolderProblem(dataFolder.string() + ": not answering");
        found.emplace();
        found->switchTexts.fill("off");
    }
    for (const std::string& problem : found->problems) a.reportDataFolderProblem(problem);

    a.setIndicator(false);
    a.store.List5.clear();
    const auto& table = browser::switchTable();
    for (int n = 1; n <= 8; ++n) {
        const browser::SwitchRow& row = table[static_cast<std::size_t>(n - 1)];
        const std::string& text = found->switchTexts[static_cast<std::size_t>(n - 1)];
        a.store.switchTexts[static_cast<std::size_t>(n - 1)] = text;
        if (browser::isOn(text)) {
            a.setChecked(n, true);
            appendIfMissing(a.store.List5, row.lower);
            appendIfMissing(a.store.List5, row.upper);
        }
    }
    a.setChecked(1, true);
    a.setChecked(2, true);
    // The media file list gets its folder only now: every switch above sets its pattern,
    // and a big folder is read once, with the final patterns.
    browser::initBrowser(a);

    const std::uint32_t packed = platform::GetVolume(a.svc.sound);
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
