// A file system that stands in for a dead network mount: its root is a folder, and any
// read of it never returns. Usage: stuck_fs -f MOUNT_POINT (libfuse's own options).
#define FUSE_USE_VERSION 31
#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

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

int readDir(const char*, void*, fuse_fill_dir_t, off_t, fuse_file_info*, fuse_readdir_flags) {
    for (;;) ::pause();  // the server never answers
}

}  // namespace

int main(int argc, char** argv) {
    fuse_operations ops{};
    ops.getattr = getAttr;
    ops.readdir = readDir;
    return fuse_main(argc, argv, &ops, nullptr);
}
