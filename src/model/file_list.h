// The toolkit-like list models of the browser: drive list, folder list and file lists.
// File names are the names' own bytes; nothing here decodes them. The folders are read
// through platform/'s folder reader: off the caller's thread in the program, so a list
// keeps showing its last listing until the one asked for arrives, and only the newest
// read asked for is ever shown.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folder_scan.h"

namespace browser {

// The read a list has in flight. Starting another supersedes it: a listing that arrives
// for an older read, or after the owner is gone, is dropped.
class LatestRead {
  public:
    using Take = std::function<void(platform::Listing)>;
    void start(platform::FolderReader& reader, const std::string& what,
               platform::FolderReader::Read read, Take take);
    // Forgets the read in flight.
    void drop();
    bool pending() const { return state_->pending; }

  private:
    struct State {
        std::uint64_t latest = 0;
        bool pending = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Joins a folder and a file name with "/" unless the folder already ends with "/".
std::string fullPath(std::string_view folder, std::string_view name);

// A file list (File2 for media, File1 for play-lists): the folder's own regular,
// non-hidden files whose names match one of the ";"-separated wildcard patterns
// (case-sensitive, "*" and "?"), each once, in natural order; at most 32767 of them,
// since counts are signed 16-bit.
class FileList {
  public:
    explicit FileList(std::string pattern = "*.*",
                      platform::FolderReader& reader = platform::readAtOnce());
    FileList(const FileList&) = delete;
    FileList& operator=(const FileList&) = delete;

    // The folder whose entries are shown.
    const std::string& folder() const { return folder_; }
    // The folder set last, whose listing may still be on its way.
    const std::string& folderAsked() const { return wanted_; }
    // Sets the folder and re-reads it; a folder that cannot be read lists nothing. The
    // selection is kept by name only when the folder stays the same.
    void setFolder(std::string folder);
    const std::string& pattern() const { return pattern_; }
    // Sets the pattern and re-reads the folder.
    void setPattern(std::string pattern);
    // Re-reads the folder; the selection is kept by name when the name is still listed.
    void refresh();
    // Whether a read is still to arrive; folder, entries and selection stay meanwhile.
    bool reading() const { return read_.pending(); }
    // Runs after each listing the list took.
    std::function<void()> onRead;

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
    // Reads the folder asked for with the pattern in force.
    void reread();
    // Shows a listing of `folder`; keeps the selected name when the folder is the one
    // shown and the name is still listed.
    void take(std::string folder, std::vector<std::string> names);

    platform::FolderReader& reader_;
    LatestRead read_;
    std::string wanted_;  // the folder asked for last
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
    explicit DirList(platform::FolderReader& reader = platform::readAtOnce());
    DirList(const DirList&) = delete;
    DirList& operator=(const DirList&) = delete;

    // The folder shown.
    const std::string& folder() const { return folder_; }
    // Moves to a folder (made absolute and without a trailing "/", the root excepted);
    // returns true when that is not the folder shown. The list moves when the folder's
    // listing arrives, and then runs `changed`. A folder that cannot be read shows its
    // ancestors and no subfolders; one that is no folder at all (gone) moves the list to
    // `orElse` instead, when given.
    bool setFolder(std::string folder, std::function<void()> changed = {}, std::string orElse = {});
    void refresh();
    const std::vector<DirItem>& items() const { return items_; }
    std::uint64_t revision() const { return revision_; }
    // Whether a read is still to arrive; the items stay meanwhile.
    bool reading() const { return read_.pending(); }
    // Runs after each listing the list took, and when a move still waiting is given up.
    std::function<void()> onRead;

  private:
    struct Move {
        std::string folder;
        std::function<void()> changed;
        std::string orElse;
    };
    void start(Move move);
    void show(const std::string& folder, std::vector<std::string> subfolders);
    void notifyRead() const {
        if (onRead) onRead();
    }

    platform::FolderReader& reader_;
    LatestRead read_;
    Move wanted_;  // the move in flight, or the folder shown
    std::string folder_;
    std::vector<DirItem> items_;
    std::uint64_t revision_ = 0;
};

// The roots a user can pick: "/", the home folder, then the volumes under /media, /mnt
// and /run/media/<user> (each in natural order), without duplicates. A volume is a
// folder there that something is mounted on or that holds anything (an empty folder is
// a mount point with nothing mounted); below /media and /mnt a mount point one level
// deeper (/media/<user>/<name>) is a volume too. `mounts` are the mount points; `root`
// is put in front of the volume folders; tests point it at a folder of their own.
std::vector<std::string> findDrives(std::string_view home, std::string_view root = "",
                                    const std::vector<std::string>& mounts = {});

// The roots a user can pick: "/", the home folder, then mounted volumes. Each drive
// keeps the last folder shown on it, for the run.
class DriveList {
  public:
    // Reads the drives.
    explicit DriveList(platform::FolderReader& reader = platform::readAtOnce());
    DriveList(const DriveList&) = delete;
    DriveList& operator=(const DriveList&) = delete;
    // Reads the drives again; the chosen drive stays chosen while it is listed, else
    // "/" is. `then` runs when they are listed, told whether the chosen drive is gone.
    void refresh(std::function<void(bool chosenGone)> then = {});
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
    // Where drive i was left: its last folder, else its root. Asks no file system.
    std::string folderOn(int i) const;

  private:
    platform::FolderReader& reader_;
    LatestRead read_;
    std::vector<std::string> drives_;
    int current_ = 0;
    std::map<std::string, std::string> lastFolder_;  // by drive
};

}  // namespace browser
