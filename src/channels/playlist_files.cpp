#include "channels/playlist_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <variant>

#include "channels/channel_board.h"
#include "model/controls.h"
#include "model/file_names.h"
#include "model/program_state.h"
#include "platform/blocking_pool.h"
#include "platform/files.h"

namespace channels {
namespace {

const std::string kTitle = "Play list";
const std::string kExtension = ".mlt";
// Twenty file names fit many times over; anything bigger is not a play list.
constexpr std::size_t kMaxPlaylistBytes = 1024 * 1024;

const std::string kNotSaved = "The play list could not be saved.\n";
// A save that has not ended by then is given up and reported.
constexpr int kSaveBoundMs = 5000;

void tell(model::ProgramState& a, const std::string& text) { a.svc.messages.show(text, kTitle); }

// The data folder's requests share one lane, so a Save then a Load of the same name reads
// what was saved.
std::string dataLane(const model::ProgramState& a) { return a.dataFolder().string(); }

// Characters, not bytes: the box limits what the user types, and names are UTF-8.
std::size_t characterCount(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

// A name taken from the play-list list must stay inside the data folder.
bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// The selected play-list file, or nullopt when nothing usable is selected.
std::optional<std::filesystem::path> selectedFile(const model::ProgramState& a) {
    if (a.File1.selectionIndex() < 0) return std::nullopt;
    const std::string& name = a.File1.selectedName();
    if (a.File1.folder().empty() || !isPlainName(name)) return std::nullopt;
    return std::filesystem::path(model::fullPath(a.File1.folder(), name));
}

}  // namespace

std::string formatPlaylist(const ChannelTexts& channels) {
    std::string out;
    for (const std::string& text : channels) {
        out += text;
        out += "\r\n";
    }
    return out;
}

std::array<std::string, 20> parsePlaylistLines(std::string_view bytes) {
    std::array<std::string, 20> lines;
    std::size_t line = 0;
    std::size_t pos = 0;
    while (pos < bytes.size() && line < lines.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            lines[line] = std::string(bytes.substr(pos));
            break;
        }
        lines[line++] = std::string(bytes.substr(pos, end - pos));
        pos = end + 1;
        if (bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
    }
    return lines;
}

std::optional<std::string> invalidNameReason(std::string_view name) {
    if (name.empty()) return "Enter a play-list name.";
    if (name.find('/') != std::string_view::npos) return "A play-list name cannot contain /.";
    if (name.find('\0') != std::string_view::npos) {
        return "A play-list name cannot contain a NUL character.";
    }
    if (name.find_first_of("\r\n") != std::string_view::npos) {
        return "A play-list name cannot contain a line break.";
    }
    // Also covers "." and "..": a name with a leading dot is a hidden file that the
    // play-list list would never show.
    if (name.front() == '.') return "A play-list name cannot begin with a dot.";
    if (characterCount(name) > static_cast<std::size_t>(model::kNameBoxMaxLength)) {
        return "A play-list name can have at most " + std::to_string(model::kNameBoxMaxLength) +
               " characters.";
    }
    return std::nullopt;
}

void saveClick(model::ProgramState& a) {
    const std::string name = a.form1.caption(model::Control::Text1);
    if (const auto reason = invalidNameReason(name)) return tell(a, *reason);
    if (a.File1.folderAsked().empty()) return tell(a, "The play-list folder is not available.");

    ChannelTexts texts;
    for (int n = 1; n <= kChannelCount; ++n) {
        const std::string& text = channelText(a, n);
        // One line per channel: a line break inside a text would shift every later channel.
        if (text.find_first_of("\r\n") != std::string::npos) {
            return tell(a, "Channel " + std::to_string(n) +
                               " holds a line break, which a play-list file cannot keep. "
                               "Nothing was saved.");
        }
        texts[static_cast<std::size_t>(n - 1)] = text;
    }

    const std::string folder = dataLane(a);
    const std::filesystem::path file = model::fullPath(folder, name + kExtension);
    struct Save {
        platform::WriteGate gate;
        std::string error;  // the writer's, read once its answer is here
        bool told = false;  // the user knows how it ended
        platform::Scheduler::Id bound = 0;
    };
    auto save = std::make_shared<Save>();
    // A write that has not ended by the bound is given up, unless its rename began: the
    // old file stays, and the user is told now rather than whenever the folder comes back.
    save->bound = a.svc.scheduler.singleShot(kSaveBoundMs, [&a, save, folder] {
        if (save->told || !save->gate.abandon()) return;
        save->told = true;
        tell(a, kNotSaved + platform::notAnswering(folder));
    });
    a.svc.pool.submit({file.string(), folder,
                       [save, file, bytes = formatPlaylist(texts)] {
                           save->error = platform::writeFileAtomically(file, bytes, &save->gate);
                       },
                       [&a, save, folder](bool ran) {
                           a.svc.scheduler.cancel(save->bound);
                           if (std::exchange(save->told, true)) return;
                           if (!ran) return tell(a, kNotSaved + platform::notAnswering(folder));
                           if (!save->error.empty()) return tell(a, kNotSaved + save->error);
                           a.File1.refresh();
                       }});
}

void loadClick(model::ProgramState& a) {
    const auto file = selectedFile(a);
    if (!file) return;
    struct Loaded {
        bool gone = false;  // removed since the list was read
        std::variant<std::string, platform::FileError> bytes;
    };
    const std::string folder = dataLane(a);
    // Only the newest load sets the channels: arrow keys through the list load each file.
    const platform::Newest::Ticket ticket = a.playlistLoads.next();
    platform::ask<Loaded>(
        a.svc.pool, file->string(), folder,
        [file = *file] {
            Loaded l;
            std::error_code ec;
            if (std::filesystem::status(file, ec).type() == std::filesystem::file_type::not_found) {
                l.gone = true;
                return l;
            }
            l.bytes = platform::readRegularFile(file, kMaxPlaylistBytes);
            return l;
        },
        [&a, ticket, folder](std::optional<Loaded> l) {
            if (!ticket.current()) return;
            const std::string notLoaded = "The play list could not be loaded.\n";
            if (!l) return tell(a, notLoaded + platform::notAnswering(folder));
            if (l->gone) return a.File1.refresh();
            if (const auto* failure = std::get_if<platform::FileError>(&l->bytes)) {
                return tell(a, notLoaded + failure->message);
            }
            const auto lines = parsePlaylistLines(std::get<std::string>(l->bytes));
            for (int n = 1; n <= kChannelCount; ++n) {
                const std::string& line = lines[static_cast<std::size_t>(n - 1)];
                // An empty name is no file: the channel is unassigned.
                setChannelText(a, n, line.empty() ? placeholder(n) : line);
            }
        });
}

void delClick(model::ProgramState& a) {
    const auto file = selectedFile(a);
    if (!file) return;
    const std::string folder = dataLane(a);
    platform::ask<int>(
        a.svc.pool, file->string(), folder,
        [file = *file] {
            // unlink, not remove: a folder that took the file's place is never deleted.
            return ::unlink(file.c_str()) != 0 && errno != ENOENT ? errno : 0;
        },
        [&a, file = *file, folder](std::optional<int> err) {
            a.File1.refresh();
            const std::string notDeleted = "The play list could not be deleted.\n";
            if (!err) return tell(a, notDeleted + platform::notAnswering(folder));
            if (*err != 0) tell(a, notDeleted + file.string() + ": " + std::strerror(*err));
        });
}

}  // namespace channels
