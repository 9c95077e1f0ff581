#include "model/file_list.h"

#include <algorithm>

#include "model/file_names.h"
#include "platform/folder_scan.h"

namespace model {
namespace {

// File lists count with signed 16-bit indexes, like the store's lists.
constexpr std::size_t kMaxEntries = 32767;

// Empty parts are dropped: "*.mp3;;*.wav;" yields two patterns. The views point into the
// argument's text and must not outlive it.
std::vector<std::string_view> splitPatterns(std::string_view pattern) {
    std::vector<std::string_view> out;
    while (!pattern.empty()) {
        const std::size_t semi = pattern.find(';');
        const std::string_view one = pattern.substr(0, semi);
        if (!one.empty()) out.push_back(one);
        if (semi == std::string_view::npos) break;
        pattern.remove_prefix(semi + 1);
    }
    return out;
}

// The first `most` names in natural order: a huge folder is not sorted whole.
void sortFirst(std::vector<std::string>& names, std::size_t most) {
    const auto less = [](const std::string& x, const std::string& y) { return naturalLess(x, y); };
    if (names.size() > most) {
        // This gathers the first `most` names at the front in no particular order, so the cut
        // keeps the right ones and only those are sorted.
        std::nth_element(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(most),
                         names.end(), less);
        names.resize(most);
    }
    std::sort(names.begin(), names.end(), less);
}

}  // namespace

FileList::FileList(std::string pattern, platform::FolderReader& reader)
    : reader_(reader), pattern_(std::move(pattern)) {}

void FileList::setFolder(std::string folder) {
    away_ = false;
    wanted_ = std::move(folder);
    // No entry of the folder left behind stays while the next one is read.
    if (wanted_ != folder_) show(wanted_, {});
    reread();
}

void FileList::leave() {
    away_ = true;
    read_.drop();
    show(folder_, {});
}

void FileList::setPattern(std::string pattern) {
    pattern_ = std::move(pattern);
    reread();
}

void FileList::refresh() { reread(); }

void FileList::reread() {
    if (away_) return;  // read once the next folder is set
    std::vector<std::string> patterns;
    for (std::string_view p : splitPatterns(pattern_)) patterns.emplace_back(p);
    if (wanted_.empty() || patterns.empty()) {
        // Nothing to read: shown at once.
        read_.drop();
        problem_.clear();
        take(wanted_, {});
        return;
    }
    // The read runs elsewhere: it owns copies of all it uses.
    auto read = [folder = wanted_, patterns = std::move(patterns)] {
        platform::Listing l =
            platform::readFolder(folder, platform::EntryType::File, [&](std::string_view name) {
                return std::any_of(patterns.begin(), patterns.end(), [name](const std::string& p) {
                    return matchesWildcard(name, p);
                });
            });
        sortFirst(l.names, kMaxEntries);
        return l;
    };
    read_.start(reader_, wanted_, std::move(read), [this, folder = wanted_](platform::Listing l) {
        problem_ = std::move(l.problem);
        take(folder, std::move(l.names));
    });
}

void FileList::take(std::string folder, std::vector<std::string> names) {
    show(std::move(folder), std::move(names));
    // The hook may end the list (a waiting click's own list): nothing of it is used after.
    if (onRead) {
        const std::function<void()> hook = onRead;
        hook();
    }
}

void FileList::show(std::string folder, std::vector<std::string> names) {
    // Another folder's file of the same name is not the same selection.
    const bool keepSelection = folder == folder_;
    folder_ = std::move(folder);
    int selection = -1;
    if (keepSelection && selection_ >= 0) {
        const auto it = std::find(names.begin(), names.end(), selectedName());
        if (it != names.end()) selection = static_cast<int>(it - names.begin());
    }
    const bool entriesChanged = names != entries_;
    if (entriesChanged) {
        entries_ = std::move(names);
        ++entriesRevision_;
    }
    if (entriesChanged || selection != selection_) ++revision_;
    selection_ = selection;
}

const std::string& FileList::entry(int i) const {
    static const std::string empty;
    return i >= 0 && i < count() ? entries_[static_cast<std::size_t>(i)] : empty;
}

void FileList::setSelectionIndex(int i) {
    // An index outside the list clears the selection; choosing the current one again does not
    // raise the revision.
    if (i < 0 || i >= count()) i = -1;
    if (i == selection_) return;
    selection_ = i;
    ++revision_;
}

}  // namespace model
