// The toolkit-like list models of the browser: drive list, folder list and file lists.
// File names are the names' own bytes; nothing here decodes them. The folders are read
// through platform/.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace browser {

// Joins a folder and a file name with "/" unless the folder already ends with "/".
std::string fullPath(std::string_view folder, std::string_view name);

// A file list (File2 for media, File1 for play-lists): the folder's own regular,
// non-hidden files whose names match one of the ";"-separated wildcard patterns
// (case-sensitive, "*" and "?"), each once, in natural order; at most 32767 of them,
// since counts are signed 16-bit.
class FileList {
  public:
    explicit FileList(std::string pattern = "*.*");

    const std::string& folder() const { return folder_; }
    // Sets the folder and re-reads it; a folder that cannot be read lists nothing. The
    // selection is kept by name only when the folder stays the same.
    void setFolder(std::string folder);
    const std::string& pattern() const { return pattern_; }
    // Sets the pattern and re-reads the folder.
    void setPattern(std::string pattern);
    // Re-reads the folder; the selection is kept by name when the name is still listed.
    void refresh();

    std::int16_t count() const { return static_cast<std::int16_t>(entries_.size()); }
    // Entry i in display order; the empty text outside the list.
    const std::string& entry(int i) const;
    const std::vector<std::string>& entries() const { return entries_; }

    // -1 when nothing is selected.
    int selectionIndex() const { return selection_; }
    void setSelectionIndex(int i);
    // The selected name, the empty text when none.
    const std::string& selectedName() const { return entry(selection_); }

    // Changes whenever the entries or the selection change, so a view can tell.
    std::uint64_t revision() const { return revision_; }
    // Changes only when the entries change, so a view rebuilds a long list only then.
    std::uint64_t entriesRevision() const { return entriesRevision_; }

  private:
    // Re-reads the folder; keeps the selected name when `keepSelection` and still listed.
    void reread(bool keepSelection);

    std::string folder_;
    std::string pattern_;
    std::vector<std::string> entries_;
    int selection_ = -1;
    std::uint64_t revision_ = 0;
    std::uint64_t entriesRevision_ = 0;
};

// Whether a name matches one wildcard pattern ("*" any run, "?" one byte), case-sensitive.
bool matchesWildcard(std::string_view name, std::string_view pattern);

// Natural order of names: runs of digits compare as numbers ("2" before "10"), other
// bytes with ASCII letter case folded; names that tie are ordered byte by byte.
// A strict weak ordering (in fact total), so it is safe for std::sort.
bool naturalLess(std::string_view a, std::string_view b);

// One line of the folder list: an ancestor of the current folder (the root first,
// the current folder last) or one of the current folder's subfolders.
struct DirItem {
    std::string name;  // as shown: "/" for the root, else the folder's own name
    std::string path;  // absolute path
    int depth = 0;     // indentation level
    bool current = false;
};

class DirList {
  public:
    const std::string& folder() const { return folder_; }
    // Moves to a folder (made absolute and without a trailing "/", the root excepted);
    // returns true when the folder changed. A folder that cannot be read shows its
    // ancestors and no subfolders.
    bool setFolder(std::string folder);
    void refresh();
    const std::vector<DirItem>& items() const { return items_; }
    std::uint64_t revision() const { return revision_; }

  private:
    std::string folder_;
    std::vector<DirItem> items_;
    std::uint64_t revision_ = 0;
};

// The roots a user can pick: "/", the home folder, then the volumes under /media, /mnt
// and /run/media/<user> (each in natural order), without duplicates. `root` is put in
// front of the volume folders; tests point it at a folder of their own.
std::vector<std::string> findDrives(std::string_view home, std::string_view root = "");

// The roots a user can pick: "/", the home folder, then mounted volumes. Each drive
// keeps the last folder shown on it, for the run.
class DriveList {
  public:
    DriveList();
    void refresh();
    const std::vector<std::string>& drives() const { return drives_; }
    int current() const { return current_; }
    // Chooses drive i (or the drive that holds `folder` via selectFor).
    void setCurrent(int i) { current_ = i; }
    // The longest drive that holds the folder ("/" at least).
    int driveFor(std::string_view folder) const;
    void selectFor(std::string_view folder) { current_ = driveFor(folder); }
    // The chosen drive; "/" when the choice is out of range.
    const std::string& currentDrive() const;

    // Notes the folder as the last one shown on the drive that holds it.
    void remember(const std::string& folder);
    // Where drive i was left: its last folder while that still is one, else its root.
    std::string folderOn(int i) const;

  private:
    std::vector<std::string> drives_;
    int current_ = 0;
    std::map<std::string, std::string> lastFolder_;  // by drive
};

}  // namespace browser
