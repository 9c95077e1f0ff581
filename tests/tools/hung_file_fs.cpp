// A file system of one file, /hang.mpg (1 MiB), whose look-up and open answer and whose
// reads never do, as a file on a share that went away after its folder was read. Stopped
// (SIGSTOP), it answers nothing at all, look-ups included. A hung read holds its thread
// until the helper is killed (SIGKILL).
// Usage: hung_file_fs -f MOUNT_POINT (libfuse's own options).
#define FUSE_USE_VERSION 31
#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr const char* kFile = "/hang.mpg";
constexpr off_t kSize = 1 << 20;

int getAttr(const char* path, struct stat* st, fuse_file_info*) {
    std::memset(st, 0, sizeof *st);
    if (std::strcmp(path, "/") == 0) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    if (std::strcmp(path, kFile) != 0) return -ENOENT;
    st->st_mode = S_IFREG | 0644;
    st->st_nlink = 1;
    st->st_size = kSize;
    return 0;
}

int readDir(const char* path, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
    if (std::strcmp(path, "/") != 0) return -ENOENT;
    const auto none = static_cast<fuse_fill_dir_flags>(0);
    fill(buf, ".", nullptr, 0, none);
    fill(buf, "..", nullptr, 0, none);
    fill(buf, kFile + 1, nullptr, 0, none);
    return 0;
}

int openFile(const char* path, fuse_file_info* info) {
    if (std::strcmp(path, kFile) != 0) return -ENOENT;
    // Past the page cache, so that every read reaches this process.
    info->direct_io = 1;
    return 0;
}

int readFile(const char*, char*, size_t, off_t, fuse_file_info*) {
    for (;;) ::pause();
}

}  // namespace

int main(int argc, char** argv) {
    fuse_operations ops{};
    ops.getattr = getAttr;
    ops.readdir = readDir;
    ops.open = openFile;
    ops.read = readFile;
    return fuse_main(argc, argv, &ops, nullptr);
}
