// The smallest file system: an empty root folder. Tests mount it and then stop the
// process (SIGSTOP), so that every request waits, as on a network mount whose server went
// away: a read of it never returns, yet a fatal signal still ends the reader.
// Usage: stuck_fs -f MOUNT_POINT (libfuse's own options).
#define FUSE_USE_VERSION 31
#include <fuse.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

int getAttr(const char* path, struct stat* st, fuse_file_info*) {
    std::memset(st, 0, sizeof *st);
    if (std::strcmp(path, "/") != 0) return -ENOENT;
    st->st_mode = S_IFDIR | 0755;
    st->st_nlink = 2;
    return 0;
}

int readDir(const char* path, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
    if (std::strcmp(path, "/") != 0) return -ENOENT;
    fill(buf, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(buf, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    fuse_operations ops{};
    ops.getattr = getAttr;
    ops.readdir = readDir;
    return fuse_main(argc, argv, &ops, nullptr);
}
