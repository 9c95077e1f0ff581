#include "platform/folder_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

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
    if (::fstatat(::dirfd(d), e.d_name, &st, 0) != 0) return EntryType::Other;
    if (S_ISREG(st.st_mode)) return EntryType::File;
    if (S_ISDIR(st.st_mode)) return EntryType::Folder;
    return EntryType::Other;
}

}  // namespace

std::vector<std::string> listFolder(const std::string& folder, EntryType wanted,
                                    const std::function<bool(std::string_view)>& accept) {
    std::vector<std::string> names;
    const DirHandle d = openFolder(folder);
    if (!d) return names;
    while (const dirent* e = ::readdir(d.get())) {
        const std::string_view name(e->d_name);
        if (name.empty() || name.front() == '.') continue;
        if (!accept(name)) continue;
        if (typeOf(d.get(), *e) == wanted) names.emplace_back(name);
    }
    return names;
}

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return {};
}

}  // namespace platform
