#include "platform/folder_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/blocking_pool.h"

namespace platform {
namespace {

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// Opens a folder for reading; nullptr when it cannot be read or is not a folder.
DirHandle openFolder(const std::string& folder) {
    if (folder.empty()) return nullptr;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // On success the stream owns the descriptor and closedir closes it; on failure it is still
    // ours to close.
    DIR* d = ::fdopendir(fd);
    if (d == nullptr) {
        ::close(fd);
        return nullptr;
    }
    return DirHandle(d);
}

// The type of a folder entry, following symbolic links. Asks the file system only when
// the entry itself does not tell.
EntryType typeOf(DIR* d, const dirent& e) {
    // Most entries are settled by d_type without a stat. A link must be followed to its target,
    // and some file systems report DT_UNKNOWN.
    switch (e.d_type) {
        case DT_REG:
            return EntryType::File;
        case DT_DIR:
            return EntryType::Folder;
        case DT_LNK:
        case DT_UNKNOWN:
            break;
        default:
            return EntryType::Other;
    }
    struct stat st {};
    // The name is resolved against the open folder, and flags of 0 follow links. A dangling link
    // fails here and counts as Other.
    if (::fstatat(::dirfd(d), e.d_name, &st, 0) != 0) return EntryType::Other;
    if (S_ISREG(st.st_mode)) return EntryType::File;
    if (S_ISDIR(st.st_mode)) return EntryType::Folder;
    return EntryType::Other;
}

}  // namespace

Listing readFolder(const std::string& folder, EntryType wanted,
                   const std::function<bool(std::string_view)>& accept) {
    Listing out;
    const DirHandle d = openFolder(folder);
    if (!d) {
        struct stat st {};
        // Opening also fails for a folder without read permission; stat does not need that
        // permission and still tells it from a missing path.
        out.isFolder = !folder.empty() && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        return out;
    }
    out.isFolder = true;
    while (const dirent* e = ::readdir(d.get())) {
        // The view points into the entry, which the next readdir may overwrite: `accept` must not
        // keep it, and accepted names are copied into the list.
        const std::string_view name(e->d_name);
        // The leading dot also drops "." and "..".
        if (name.empty() || name.front() == '.') continue;
        if (!accept(name)) continue;
        if (typeOf(d.get(), *e) == wanted) out.names.emplace_back(name);
    }
    return out;
}

std::vector<std::string> listFolder(const std::string& folder, EntryType wanted,
                                    const std::function<bool(std::string_view)>& accept) {
    return readFolder(folder, wanted, accept).names;
}

bool isEmptyFolder(const std::string& folder) {
    const DirHandle d = openFolder(folder);
    if (!d) return false;
    while (const dirent* e = ::readdir(d.get())) {
        const std::string_view name(e->d_name);
        if (name != "." && name != "..") return false;
    }
    return true;
}

std::vector<std::string> parseMountInfo(std::string_view text) {
    std::vector<std::string> points;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // A last line without a newline gives npos, and substr then takes all the rest.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // id, parent id, major:minor, root, then the mount point.
        for (int field = 0; field < 4 && !line.empty(); ++field) {
            const std::size_t space = line.find(' ');
            line = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
        }
        const std::string_view field = line.substr(0, line.find(' '));
        // A line with fewer than five fields has run empty by now and is skipped.
        if (field.empty()) continue;
        // The kernel writes space, tab, newline and backslash as three octal digits.
        std::string point;
        // The bounds test lets a backslash near the end of the field be copied as it stands.
        const auto octal = [field](std::size_t k) {
            return k < field.size() && field[k] >= '0' && field[k] <= '7';
        };
        for (std::size_t i = 0; i < field.size(); ++i) {
            if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
                // For "\040" this is 0 * 64 + 4 * 8 + 0 = 32, a space, so "/mnt/a\040b" becomes
                // "/mnt/a b".
                point += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                           (field[i + 3] - '0'));
                // Three here and one from the loop step past the whole four-character escape.
                i += 3;
                continue;
            }
            point += field[i];
        }
        points.push_back(std::move(point));
    }
    return points;
}

std::vector<std::string> mountPoints() {
    const int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return parseMountInfo(text);
}

std::string homeFolder() {
    // A relative HOME is passed over, as its meaning would change with the working directory.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may give -1 for no fixed limit, hence the fallback size. The strings of `pw` live in
    // this buffer, so the folder is copied out on return.
    std::vector<char> buf(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd pw{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 with a null `found` when the user has no entry, so both are checked.
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return {};
}

namespace {

class AtOnce final : public FolderReader {
  public:
    // `done` has already run when read() returns, so a caller must have its own state ready before
    // calling.
    void read(const std::string&, Read read, Done done) override { done(read()); }
};

}  // namespace

// One instance serves all callers, which works because it holds no state.
FolderReader& readAtOnce() {
    static AtOnce instance;
    return instance;
}

void PoolFolderReader::read(const std::string& what, Read read, Done done) {
    ask<Listing>(pool_, what, "", std::move(read),
                 [what, done = std::move(done)](std::optional<Listing> listing) {
                     if (!listing) {
                         listing.emplace();
                         listing->problem = notAnswering(what);
                     }
                     done(std::move(*listing));
                 });
}

}  // namespace platform
