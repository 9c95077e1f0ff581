// The folder list of the browser (Dir1): the current folder's ancestors and subfolders,
// read through platform/'s folder reader as the file lists are.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/latest_read.h"
#include "platform/folder_scan.h"

namespace model {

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
    // The folder moved to last, whose listing may still be on its way.
    const std::string& folderAsked() const {
        return wanted_.folder.empty() ? folder_ : wanted_.folder;
    }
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
    // Why the last move could not be asked (the list stayed where it stood); empty when
    // it was.
    const std::string& problem() const { return problem_; }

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
    std::string problem_;
    std::vector<DirItem> items_;
    std::uint64_t revision_ = 0;
};

}  // namespace model
