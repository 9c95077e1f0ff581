#include "playback/shuffle.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <string>
#include <vector>

#include "channels/channel_board.h"
#include "model/file_names.h"
#include "model/program_state.h"
#include "platform/media_player.h"
#include "playback/pending_build.h"
#include "playback/play_queue.h"

namespace playback {
namespace {

constexpr int kFolderCandidates = 20;
constexpr int kFolderPauseMs = 1000;
// A working generator fills a pool of 21 within a few hundred draws; this bound only
// keeps a broken one (say, a constant) from hanging the window.
constexpr int kMaxDraws = 100000;

void clearShuffleLists(model::Store& s) {
    s.List1.clear();
    s.List2.clear();
    s.List3.clear();
    s.List4.clear();
}

void fillPool(model::ListBox& pool, int n) {
    for (int i = 0; i < n; ++i) pool.append(std::to_string(i));
}

bool contains(const model::ListBox& list, const std::string& text) {
    const auto& e = list.entries();
    return std::find(e.begin(), e.end(), text) != e.end();
}

// The number an order entry names; -1 (no candidate) when it names none.
int orderIndex(const std::string& text) {
    int value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return -1;
    return value;
}

// Reads the candidates in shuffle order into the play queue.
void queueInOrder(model::Store& s, int positions) {
    for (int j = 0; j < positions; ++j) {
        const std::string& candidate = s.List2.entry(orderIndex(s.List3.entry(j)));
        if (candidate.size() > 2) s.List1.append(candidate);
    }
}

void startIfQueued(model::ProgramState& a) {
    if (a.store.List1.entry(0).empty()) {
        hintNext(a);
        return;
    }
    a.PlayIndex = 0;
    startEntry(a, 0);
    a.setIndicator(true);
}

// A whole number 0 <= j < bound, each equally likely for a uniform r.
int pick(platform::Random& random, int bound) {
    const double product = static_cast<double>(random.next()) * bound;
    if (!(product >= 0.0)) return 0;
    return std::min(static_cast<int>(std::floor(product)), bound - 1);
}

void buildFolderShuffle(model::ProgramState& a) {
    model::Store& s = a.store;
    const int n = s.List2.count();
    fillPool(s.List4, n);

    // Fisher-Yates: every order of the candidates is equally likely, each exactly once.
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    for (int i = n - 1; i > 0; --i) {
        std::swap(order[static_cast<std::size_t>(i)],
                  order[static_cast<std::size_t>(pick(a.svc.random, i + 1))]);
    }
    for (const int index : order) s.List3.append(s.List4.entry(index));

    queueInOrder(s, n);
    startIfQueued(a);
}

}  // namespace

int Draw(platform::Random& random, int k) {
    if (k <= 0) return 0;
    const double product = static_cast<double>(k) * static_cast<double>(random.next());
    if (!(product >= 0.0)) return 0;
    if (product >= k) return k;
    // Half to even, whatever the floating-point rounding mode happens to be.
    double whole = std::floor(product);
    const double fraction = product - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return static_cast<int>(whole);
}

void playShuffleChannels(model::ProgramState& a) {
    a.svc.player.stop();
    a.setMode(model::Mode::Shuffle);
    model::Store& s = a.store;
    clearShuffleLists(s);

    for (int pass = 1; pass <= 3; ++pass) {
        for (int ch = 1; ch <= channels::kChannelCount; ++ch) {
            const std::string& text = channels::channelText(a, ch);
            if (matchesPass(text, pass)) s.List2.append(text);
        }
    }
    const int n = s.List2.count();
    // One more index than candidates; the extra one names nobody and is skipped below.
    fillPool(s.List4, n + 1);

    for (int draws = 0; s.List3.count() < s.List4.count(); ++draws) {
        if (draws == kMaxDraws) {
            for (const std::string& t : s.List4.entries())
                if (!contains(s.List3, t)) s.List3.append(t);
            break;
        }
        const std::string& t = s.List4.entry(Draw(a.svc.random, s.List4.count() - 1));
        if (!contains(s.List3, t)) s.List3.append(t);
    }

    queueInOrder(s, n + 1);
    startIfQueued(a);
}

void playShuffleFolder(model::ProgramState& a, PlaybackState& p) {
    playShuffleFolder(a, p, a.File2);
}

void playShuffleFolder(model::ProgramState& a, PlaybackState& p, const model::FileList& files) {
    const std::size_t listed = files.entries().size();
    a.PlayIndex = 0;
    a.svc.player.stop();
    a.setMode(model::Mode::FolderShuffle);
    model::Store& s = a.store;
    clearShuffleLists(s);

    hintNext(a);  // the queue is empty until the build
    const std::size_t taken = std::min(listed, static_cast<std::size_t>(kFolderCandidates));
    for (std::size_t i = 0; i < taken; ++i)
        s.List2.append(model::fullPath(files.folder(), files.entries()[i]));

    // The pause runs on the scheduler, not in a loop that pumps events, so the window
    // stays live and no handler runs inside this one.
    scheduleBuild(a, p, kFolderPauseMs, [&a] { buildFolderShuffle(a); });
}

}  // namespace playback
