#include "model/file_list.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>

#include "platform/folder_scan.h"

namespace browser {
namespace {

// File lists count with signed 16-bit indexes, like the store's lists.
constexpr std::size_t kMaxEntries = 32767;

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
unsigned char foldCase(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Three-way natural comparison. Names are read as tokens: a run of digits (compared by
// value, leading zeros ignored) or one other byte (ASCII case folded). A digit run sorts
// as if it were the byte '0', which no other token folds to, so tokens are totally
// ordered and the comparison is lexicographic over them.
int naturalCompare(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        const bool da = isDigit(ca), db = isDigit(cb);
        if (da && db) {
            std::size_t sa = i, sb = j;
            while (sa < a.size() && a[sa] == '0') ++sa;
            while (sb < b.size() && b[sb] == '0') ++sb;
            std::size_t ea = sa, eb = sb;
            while (ea < a.size() && isDigit(static_cast<unsigned char>(a[ea]))) ++ea;
            while (eb < b.size() && isDigit(static_cast<unsigned char>(b[eb]))) ++eb;
            // Digit runs of any length: more significant digits means larger.
            if (ea - sa != eb - sb) return ea - sa < eb - sb ? -1 : 1;
            for (std::size_t k = 0; k < ea - sa; ++k) {
                if (a[sa + k] != b[sb + k]) return a[sa + k] < b[sb + k] ? -1 : 1;
            }
            i = ea;
            j = eb;
            continue;
        }
        const unsigned ka = da ? '0' : foldCase(ca);
        const unsigned kb = db ? '0' : foldCase(cb);
        if (ka != kb) return ka < kb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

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

void sortNatural(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(),
              [](const std::string& x, const std::string& y) { return naturalLess(x, y); });
}

// The first `most` names in natural order: a huge folder is not sorted whole.
void sortFirst(std::vector<std::string>& names, std::size_t most) {
    const auto less = [](const std::string& x, const std::string& y) { return naturalLess(x, y); };
    if (names.size() > most) {
        std::nth_element(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(most),
                         names.end(), less);
        names.resize(most);
    }
    std::sort(names.begin(), names.end(), less);
}

// The folder's own non-hidden entries of one type, in natural order.
std::vector<std::string> listSorted(const std::string& folder, platform::EntryType wanted,
                                    const std::function<bool(std::string_view)>& accept) {
    std::vector<std::string> names = platform::listFolder(folder, wanted, accept);
    sortNatural(names);
    return names;
}

std::vector<std::string> listSubfolders(const std::string& folder) {
    return listSorted(folder, platform::EntryType::Folder, [](std::string_view) { return true; });
}

// Absolute, lexically normal, and without a trailing "/" except for the root.
std::string normalFolder(const std::string& folder) {
    if (folder.empty()) return folder;
    std::filesystem::path p(folder);
    if (!p.is_absolute()) {
        std::error_code ec;
        const std::filesystem::path cwd = std::filesystem::current_path(ec);
        if (ec) return folder;
        p = cwd / p;
    }
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// Whether `folder` is `drive` or lies below it, by whole path components.
bool holds(std::string_view drive, std::string_view folder) {
    if (drive == "/") return !folder.empty() && folder.front() == '/';
    if (folder.substr(0, drive.size()) != drive) return false;
    return folder.size() == drive.size() || folder[drive.size()] == '/';
}

}  // namespace

std::string fullPath(std::string_view folder, std::string_view name) {
    std::string p(folder);
    if (p.empty() || p.back() != '/') p += '/';
    p += name;
    return p;
}

bool matchesWildcard(std::string_view name, std::string_view pattern) {
    // Greedy match that backtracks only to the last "*": linear in practice.
    std::size_t n = 0, p = 0;
    std::size_t star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool naturalLess(std::string_view a, std::string_view b) {
    const int c = naturalCompare(a, b);
    if (c != 0) return c < 0;
    return a < b;
}

// --- LatestRead ---

void LatestRead::start(platform::FolderReader& reader, const std::string& what,
                       platform::FolderReader::Read read, Take take) {
    const std::uint64_t id = ++state_->latest;
    state_->pending = true;
    reader.read(what, std::move(read),
                [weak = std::weak_ptr<State>(state_), id,
                 take = std::move(take)](platform::Listing listing) {
                    const std::shared_ptr<State> state = weak.lock();
                    if (!state || state->latest != id) return;  // superseded, or owner gone
                    state->pending = false;
                    take(std::move(listing));
                });
}

void LatestRead::drop() {
    ++state_->latest;
    state_->pending = false;
}

// --- FileList ---

FileList::FileList(std::string pattern, platform::FolderReader& reader)
    : reader_(reader), pattern_(std::move(pattern)) {}

void FileList::setFolder(std::string folder) {
    wanted_ = std::move(folder);
    reread();
}

void FileList::setPattern(std::string pattern) {
    pattern_ = std::move(pattern);
    reread();
}

void FileList::refresh() { reread(); }

void FileList::reread() {
    std::vector<std::string> patterns;
    for (std::string_view p : splitPatterns(pattern_)) patterns.emplace_back(p);
    if (wanted_.empty() || patterns.empty()) {
        // Nothing to read: shown at once.
        read_.drop();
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
        take(folder, std::move(l.names));
    });
}

void FileList::take(std::string folder, std::vector<std::string> names) {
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
    if (onRead) onRead();
}

const std::string& FileList::entry(int i) const {
    static const std::string empty;
    return i >= 0 && i < count() ? entries_[static_cast<std::size_t>(i)] : empty;
}

void FileList::setSelectionIndex(int i) {
    if (i < 0 || i >= count()) i = -1;
    if (i == selection_) return;
    selection_ = i;
    ++revision_;
}

// --- DirList ---

DirList::DirList(platform::FolderReader& reader) : reader_(reader) {}

bool DirList::setFolder(std::string folder, std::function<void()> changed, std::string orElse) {
    folder = normalFolder(folder);
    if (folder == folder_) {
        // Back where it stands: a move still waiting is given up.
        if (read_.pending()) {
            read_.drop();
            wanted_ = Move{folder_, {}, {}};
            notifyRead();
        }
        return false;
    }
    start(Move{std::move(folder), std::move(changed), normalFolder(orElse)});
    return true;
}

void DirList::refresh() { start(wanted_.folder.empty() ? Move{folder_, {}, {}} : wanted_); }

void DirList::start(Move move) {
    wanted_ = std::move(move);
    if (wanted_.folder.empty() || wanted_.folder.front() != '/') {
        read_.drop();
        show(wanted_.folder, {});
        notifyRead();
        return;
    }
    auto read = [folder = wanted_.folder] {
        platform::Listing l = platform::readFolder(folder, platform::EntryType::Folder,
                                                   [](std::string_view) { return true; });
        sortNatural(l.names);
        return l;
    };
    read_.start(reader_, wanted_.folder, std::move(read), [this](platform::Listing l) {
        Move done = wanted_;  // the handlers below may ask for another move
        if (!l.isFolder && !done.orElse.empty() && done.orElse != done.folder) {
            // Gone: the fallback instead, which may be where the list already stands.
            wanted_ = Move{folder_, {}, {}};
            if (!setFolder(done.orElse, done.changed)) notifyRead();
            return;
        }
        const bool moved = done.folder != folder_;
        show(done.folder, std::move(l.names));
        wanted_ = Move{folder_, {}, {}};
        if (moved && done.changed) done.changed();
        notifyRead();
    });
}

void DirList::show(const std::string& folder, std::vector<std::string> subfolders) {
    folder_ = folder;
    std::vector<DirItem> items;
    if (!folder_.empty() && folder_.front() == '/') {
        items.push_back({"/", "/", 0, folder_ == "/"});
        std::string path;
        std::string_view rest(folder_);
        int depth = 0;
        while (!rest.empty()) {
            rest.remove_prefix(1);  // the "/" before the component
            const std::size_t slash = rest.find('/');
            const std::string_view name = rest.substr(0, slash);
            path += '/';
            path += name;
            ++depth;
            rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
            items.push_back({std::string(name), path, depth, rest.empty()});
        }
        for (std::string& name : subfolders) {
            std::string sub = fullPath(folder_, name);
            items.push_back({std::move(name), std::move(sub), depth + 1, false});
        }
    }
    const bool changed =
        items.size() != items_.size() ||
        !std::equal(items.begin(), items.end(), items_.begin(),
                    [](const DirItem& x, const DirItem& y) {
                        return x.path == y.path && x.depth == y.depth && x.current == y.current;
                    });
    if (!changed) return;
    items_ = std::move(items);
    ++revision_;
}

// --- DriveList ---

std::vector<std::string> findDrives(std::string_view home, std::string_view root,
                                    const std::vector<std::string>& mounts) {
    std::vector<std::string> drives{"/"};
    auto add = [&drives](std::string d) {
        while (d.size() > 1 && d.back() == '/') d.pop_back();
        if (d.empty() || std::find(drives.begin(), drives.end(), d) != drives.end()) return;
        drives.push_back(std::move(d));
    };
    const auto mounted = [&mounts](const std::string& folder) {
        return std::find(mounts.begin(), mounts.end(), folder) != mounts.end();
    };
    // A folder with something mounted on it is never read here: it may be a dead mount.
    const auto isVolume = [&](const std::string& folder) {
        return mounted(folder) || !platform::isEmptyFolder(folder);
    };
    if (!home.empty()) add(normalFolder(std::string(home)));
    const std::string base(root);
    for (const char* volumes : {"/media", "/mnt"}) {
        const std::string folder = base + volumes;
        for (const std::string& name : listSubfolders(folder)) {
            const std::string volume = fullPath(folder, name);
            if (isVolume(volume)) add(volume);
            if (mounted(volume)) continue;
            std::vector<std::string> inside;
            for (const std::string& m : mounts) {
                const std::string_view rest =
                    std::string_view(m).substr(std::min(m.size(), volume.size() + 1));
                if (m.size() > volume.size() + 1 && holds(volume, m) &&
                    rest.find('/') == std::string_view::npos && rest.front() != '.')
                    inside.push_back(m);
            }
            sortNatural(inside);
            for (std::string& m : inside) add(std::move(m));
        }
    }
    const std::string perUser = base + "/run/media";
    for (const std::string& user : listSubfolders(perUser)) {
        const std::string folder = fullPath(perUser, user);
        for (const std::string& name : listSubfolders(folder)) {
            const std::string volume = fullPath(folder, name);
            if (isVolume(volume)) add(volume);
        }
    }
    return drives;
}

DriveList::DriveList(platform::FolderReader& reader) : reader_(reader) { refresh(); }

void DriveList::refresh(std::function<void(bool chosenGone)> then) {
    auto read = [] {
        platform::Listing l;
        l.isFolder = true;
        l.names = findDrives(platform::homeFolder(), "", platform::mountPoints());
        return l;
    };
    read_.start(reader_, "drives", std::move(read),
                [this, then = std::move(then)](platform::Listing l) {
                    const std::string chosen = currentDrive();
                    drives_ = std::move(l.names);
                    const auto it = std::find(drives_.begin(), drives_.end(), chosen);
                    current_ = it == drives_.end() ? 0 : static_cast<int>(it - drives_.begin());
                    if (then) then(it == drives_.end());
                });
}

int DriveList::driveFor(std::string_view folder) const {
    int best = 0;
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i < drives_.size(); ++i) {
        if (holds(drives_[i], folder) && drives_[i].size() > bestLength) {
            best = static_cast<int>(i);
            bestLength = drives_[i].size();
        }
    }
    return best;
}

void DriveList::remember(const std::string& folder) {
    const int i = driveFor(folder);
    if (static_cast<std::size_t>(i) < drives_.size())
        lastFolder_[drives_[static_cast<std::size_t>(i)]] = folder;
}

std::string DriveList::folderOn(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= drives_.size()) return "/";
    const std::string& drive = drives_[static_cast<std::size_t>(i)];
    const auto it = lastFolder_.find(drive);
    return it == lastFolder_.end() ? drive : it->second;
}

const std::string& DriveList::currentDrive() const {
    static const std::string root = "/";
    if (current_ < 0 || static_cast<std::size_t>(current_) >= drives_.size()) return root;
    return drives_[static_cast<std::size_t>(current_)];
}

}  // namespace browser
