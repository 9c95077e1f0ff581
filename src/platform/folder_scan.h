// Reading folders: the file-system edge under the browser's lists.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class EntryType { Other, File, Folder };

// What one read of a folder found.
struct Listing {
    // False when the path names nothing, or something that is not a folder. A folder
    // that exists but cannot be read is a folder with no names.
    bool isFolder = false;
    std::vector<std::string> names;
    // Not empty when the folder could not be asked at all (every worker is stuck on a
    // file system that stopped answering): the user's text for it. Nothing is known of
    // the folder then; a list keeps what it shows.
    std::string problem;
};

// The folder's own non-hidden entries of one type (symbolic links followed), in the
// order the file system gives them; `accept` filters names before any file-system query
// is made for them. A folder that cannot be read, or is not a folder, gives none.
Listing readFolder(const std::string& folder, EntryType wanted,
                   const std::function<bool(std::string_view)>& accept);
std::vector<std::string> listFolder(const std::string& folder, EntryType wanted,
                                    const std::function<bool(std::string_view)>& accept);

// Whether the folder can be read and holds no entry at all, hidden ones included.
bool isEmptyFolder(const std::string& folder);

// The mount points of this process's mount table, in its order.
std::vector<std::string> mountPoints();
// The mount points named by the text of a mountinfo file.
std::vector<std::string> parseMountInfo(std::string_view text);

// The user's home folder: $HOME when it is absolute, else the password database's;
// empty when neither tells.
std::string homeFolder();

// Runs folder reads where they cannot hold up the caller: a read of a dead mount may
// never end. `read` runs on another thread and must own everything it uses; `done`
// gets its result later on the thread that asked, unless the reader is gone by then.
// `what` names the read (the folder), for the fakes of tests.
class FolderReader {
  public:
    using Read = std::function<Listing()>;
    using Done = std::function<void(Listing)>;
    virtual ~FolderReader() = default;
    virtual void read(const std::string& what, Read read, Done done) = 0;
};

// Reads at once, inside the call, on the caller's thread.
FolderReader& readAtOnce();

class BlockingPool;

// Reads on the blocking pool; a read the pool refuses is answered with the problem.
class PoolFolderReader final : public FolderReader {
  public:
    explicit PoolFolderReader(BlockingPool& pool) : pool_(pool) {}
    void read(const std::string& what, Read read, Done done) override;

  private:
    BlockingPool& pool_;
};

}  // namespace platform
