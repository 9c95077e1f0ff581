/*
 * Joins folder and file names into paths and keeps the folder, pattern and selection that the list
 * controls are given.
 */
#include "browser/file_list.h"

namespace browser {

// TODO(browser): real listing.
std::string fullPath(std::string_view folder, std::string_view name) {
    std::string p(folder);
    // Adds a slash only where none ends the folder: "/" and "a.mid" give "/a.mid", "/m" and
    // "a.mid" give "/m/a.mid".
    if (p.empty() || p.back() != '/') p += '/';
    p += name;
    return p;
}

FileList::FileList(std::string pattern) : pattern_(std::move(pattern)) {}
void FileList::setFolder(std::string folder) { folder_ = std::move(folder); }
void FileList::setPattern(std::string pattern) { pattern_ = std::move(pattern); }
void FileList::refresh() {}
const std::string& FileList::entry(int i) const {
    // Static, so that the reference returned for an index out of range, such as -1, stays valid
    // after the call.
    static const std::string empty;
    return i >= 0 && i < count() ? entries_[static_cast<std::size_t>(i)] : empty;
}
void FileList::setSelectionIndex(int i) { selection_ = i; }
bool matchesWildcard(std::string_view, std::string_view) { return false; }
bool DirList::setFolder(std::string folder) {
    // False tells the caller that the folder was already set.
    if (folder == folder_) return false;
    folder_ = std::move(folder);
    return true;
}
void DirList::refresh() {}
DriveList::DriveList() { drives_ = {"/"}; }
void DriveList::refresh() {}
void DriveList::selectFor(std::string_view) {}
const std::string& DriveList::currentDrive() const { return drives_.at(0); }

}  // namespace browser
