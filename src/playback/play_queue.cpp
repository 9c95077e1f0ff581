#include "playback/play_queue.h"

#include <array>
#include <string_view>

#include "channels/channel_board.h"
#include "model/file_names.h"
#include "model/program_state.h"
#include "platform/media_player.h"

namespace playback {
namespace {

constexpr int kPassCount = 3;
constexpr std::array<std::array<std::string_view, 2>, kPassCount> kPassEndings{{
    {"mpg", "MPG"},
    {"mp3", "MP3"},
    {"avi", "AVI"},
}};

}  // namespace

bool isQueueMode(model::Mode m) {
    return m == model::Mode::All || m == model::Mode::Shuffle || m == model::Mode::FolderAll ||
           m == model::Mode::FolderShuffle;
}

void startEntry(model::ProgramState& a, std::int16_t i) {
    a.svc.player.setFileName(a.store.List1.entry(i));
    a.setNowPlaying(a.svc.player.fileName());
    hintNext(a);  // after setFileName, which drops the hint
}

std::string nextEntry(const model::ProgramState& a) {
    const auto last = static_cast<std::int16_t>(a.store.List1.count() - 1);
    if (a.PlayIndex < last) return a.store.List1.entry(a.PlayIndex + 1);
    return {};
}

void hintNext(model::ProgramState& a) {
    a.svc.player.setNextFileName(nextEntry(a));
    // A short next file may be read whole before its end is told: the one after it too.
    const auto last = static_cast<std::int16_t>(a.store.List1.count() - 1);
    if (a.PlayIndex + 1 < last) a.svc.player.setFileAfterNext(a.store.List1.entry(a.PlayIndex + 2));
}

bool matchesPass(const std::string& text, int pass) {
    if (pass < 1 || pass > kPassCount || text.size() < 3) return false;
    const std::string_view tail = std::string_view(text).substr(text.size() - 3);
    const auto& endings = kPassEndings[static_cast<std::size_t>(pass - 1)];
    return tail == endings[0] || tail == endings[1];
}

void endOfStream(model::ProgramState& a) {
    a.setIndicator(false);
    const auto last = static_cast<std::int16_t>(a.store.List1.count() - 1);
    if (a.PlayIndex < last) {
        ++a.PlayIndex;
        startEntry(a, a.PlayIndex);
        a.setIndicator(true);
    } else {
        a.PlayIndex = 0;
        hintNext(a);
    }
}

void playError(model::ProgramState& a, const std::string& /*message*/) {
    // The player shows the message itself. In a queue mode a bad file must not stall
    // continuous play, so it counts as played; the player reports each failure once and
    // asynchronously, so a queue of bad files steps to its end one event at a time.
    if (isQueueMode(a.mode())) endOfStream(a);
}

void playAllChannels(model::ProgramState& a) {
    a.svc.player.stop();
    model::ListBox& queue = a.store.List1;
    queue.clear();
    for (int pass = 1; pass <= kPassCount; ++pass) {
        for (int ch = 1; ch <= channels::kChannelCount; ++ch) {
            const std::string& text = channels::channelText(a, ch);
            if (matchesPass(text, pass)) queue.append(text);
        }
    }
    if (queue.entry(0).empty()) {
        hintNext(a);
        return;
    }
    a.setMode(model::Mode::All);
    a.setIndicator(true);
    a.PlayIndex = 0;
    startEntry(a, 0);
}

void playAllFolder(model::ProgramState& a) { playAllFolder(a, a.File2); }

void playAllFolder(model::ProgramState& a, const model::FileList& files) {
    a.svc.player.stop();
    model::ListBox& queue = a.store.List1;
    queue.clear();
    // The queue takes at most 32767 entries; append ignores the rest.
    for (const std::string& name : files.entries()) {
        if (queue.count() == model::ListBox::kMaxEntries) break;
        queue.append(model::fullPath(files.folder(), name));
    }
    a.setMode(model::Mode::FolderAll);
    a.PlayIndex = 0;
    startEntry(a, 0);
    a.setIndicator(true);
}

}  // namespace playback
