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

// --- FileList ---

FileList::FileList(std::string pattern) : pattern_(std::move(pattern)) {}

void FileList::setFolder(std::string folder) {
    // Another folder's file of the same name is not the same selection.
    const bool same = folder == folder_;
    folder_ = std::move(folder);
    reread(same);
}

void FileList::setPattern(std::string pattern) {
    pattern_ = std::move(pattern);
    reread(true);
}

void FileList::refresh() { reread(true); }

void FileList::reread(bool keepSelection) {
    const std::vector<std::string_view> patterns = splitPatterns(pattern_);
    std::vector<std::string> names;
    if (!patterns.empty()) {
        names = listSorted(folder_, platform::EntryType::File, [&patterns](std::string_view name) {
            return std::any_of(patterns.begin(), patterns.end(),
                               [name](std::string_view p) { return matchesWildcard(name, p); });
        });
    }
    if (names.size() > kMaxEntries) names.resize(kMaxEntries);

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
    if (i < 0 || i >= count()) i = -1;
    if (i == selection_) return;
    selection_ = i;
    ++revision_;
}

// --- DirList ---

bool DirList::setFolder(std::string folder) {
    folder = normalFolder(folder);
    if (folder == folder_) return false;
    folder_ = std::move(folder);
    refresh();
    return true;
}

void DirList::refresh() {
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
        for (std::string& name : listSubfolders(folder_)) {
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

std::vector<std::string> findDrives(std::string_view home, std::string_view root) {
    std::vector<std::string> drives{"/"};
    auto add = [&drives](std::string d) {
        while (d.size() > 1 && d.back() == '/') d.pop_back();
        if (d.empty() || std::find(drives.begin(), drives.end(), d) != drives.end()) return;
        drives.push_back(std::move(d));
    };
    if (!home.empty()) add(normalFolder(std::string(home)));
    const std::string base(root);
    for (const char* volumes : {"/media", "/mnt"}) {
        const std::string folder = base + volumes;
        for (const std::string& name : listSubfolders(folder)) add(fullPath(folder, name));
    }
    const std::string perUser = base + "/run/media";
    for (const std::string& user : listSubfolders(perUser)) {
        const std::string folder = fullPath(perUser, user);
        for (const std::string& name : listSubfolders(folder)) add(fullPath(folder, name));
    }
    return drives;
}

DriveList::DriveList() { refresh(); }

void DriveList::refresh() {
    const std::string chosen = currentDrive();
    drives_ = findDrives(platform::homeFolder());
    const auto it = std::find(drives_.begin(), drives_.end(), chosen);
    current_ = it == drives_.end() ? 0 : static_cast<int>(it - drives_.begin());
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
    std::error_code ec;
    if (it == lastFolder_.end() || !std::filesystem::is_directory(it->second, ec)) return drive;
    return it->second;
}

const std::string& DriveList::currentDrive() const {
    static const std::string root = "/";
    if (current_ < 0 || static_cast<std::size_t>(current_) >= drives_.size()) return root;
    return drives_[static_cast<std::size_t>(current_)];
}

}  // namespace browser
