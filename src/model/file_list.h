// The file lists of the browser (File2 for media, File1 for play-lists). The folders are
// read through platform/'s folder reader: off the caller's thread in the program, so a
// list re-read keeps showing its last listing until the new one arrives, a list moved to
// another folder shows nothing until that folder's listing arrives, and only the newest
// read asked for is ever shown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/latest_read.h"
#include "platform/folder_scan.h"

namespace model {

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
    // selection is kept by name only when the folder stays the same; another folder's
    // list is empty until its listing arrives.
    void setFolder(std::string folder);
    // The folder shown is being left for one whose name is not known yet: the list shows
    // nothing, and reads nothing, until setFolder names the next.
    void leave();
    bool away() const { return away_; }
    const std::string& pattern() const { return pattern_; }
    // Sets the pattern and re-reads the folder.
    void setPattern(std::string pattern);
    // Re-reads the folder; the selection is kept by name when the name is still listed.
    void refresh();
    // Whether a read is still to arrive; a re-read keeps the entries and selection meanwhile.
    bool reading() const { return read_.pending(); }
    // Runs after each listing the list took.
    std::function<void()> onRead;
    // Why the folder shown could not be asked (it lists nothing then); empty when it was.
    const std::string& problem() const { return problem_; }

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
    void show(std::string folder, std::vector<std::string> names);

    platform::FolderReader& reader_;
    LatestRead read_;
    std::string wanted_;  // the folder asked for last
    std::string problem_;
    std::string folder_;
    std::string pattern_;
    std::vector<std::string> entries_;
    int selection_ = -1;
    bool away_ = false;
    std::uint64_t revision_ = 0;
    std::uint64_t entriesRevision_ = 0;
};

}  // namespace model
