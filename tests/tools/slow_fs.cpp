// A read-only view of a folder whose reads are slow, as from a disk spinning up or a
// slow share, for tests of the player's real engine:
//   slow_fs SOURCE FIRST-READ-MS READ-MS MOUNTPOINT [FUSE OPTIONS, e.g. -f]
// The first read of each opened file waits FIRST-READ-MS, every later read READ-MS.
// Reads bypass the page cache, so each one the engine makes waits. A file without any
// read permission bit cannot be opened or read through the view, even by root.
#define FUSE_USE_VERSION 31
#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string source;
int firstReadMs = 0;
int readMs = 0;

std::string real(const char* path) { return source + path; }

struct OpenFile {
    explicit OpenFile(int descriptor) : fd(descriptor) {}
    ~OpenFile() { ::close(fd); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd;
    std::atomic<bool> read{false};
};

bool unreadable(const struct stat& st) {
    return !S_ISDIR(st.st_mode) && (st.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)) == 0;
}

int doGetattr(const char* path, struct stat* st, fuse_file_info*) {
    return ::lstat(real(path).c_str(), st) == 0 ? 0 : -errno;
}

int doAccess(const char* path, int mask) {
    struct stat st {};
    if (::lstat(real(path).c_str(), &st) != 0) return -errno;
    return (mask & R_OK) && unreadable(st) ? -EACCES : 0;
}

int doReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
              fuse_readdir_flags) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(real(path).c_str()), &::closedir);
    if (!dir) return -errno;
    while (const dirent* entry = ::readdir(dir.get()))
        fill(buffer, entry->d_name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    return 0;
}

int doOpen(const char* path, fuse_file_info* info) {
    if ((info->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
    struct stat st {};
    if (::lstat(real(path).c_str(), &st) != 0) return -errno;
    if (unreadable(st)) return -EACCES;
    const int fd = ::open(real(path).c_str(), O_RDONLY);
    if (fd < 0) return -errno;
    info->fh = reinterpret_cast<std::uintptr_t>(new OpenFile(fd));
    info->direct_io = 1;
    return 0;
}

int doRead(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* info) {
    auto* file = reinterpret_cast<OpenFile*>(info->fh);
    const bool first = !file->read.exchange(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(first ? firstReadMs : readMs));
    const ssize_t n = ::pread(file->fd, buffer, size, offset);
    return n >= 0 ? static_cast<int>(n) : -errno;
}

int doRelease(const char*, fuse_file_info* info) {
    delete reinterpret_cast<OpenFile*>(info->fh);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: slow_fs SOURCE FIRST-READ-MS READ-MS MOUNTPOINT [FUSE OPTIONS]\n");
        return 2;
    }
    source = argv[1];
    firstReadMs = std::atoi(argv[2]);
    readMs = std::atoi(argv[3]);
    fuse_operations ops{};
    ops.getattr = doGetattr;
    ops.access = doAccess;
    ops.readdir = doReaddir;
    ops.open = doOpen;
    ops.read = doRead;
    ops.release = doRelease;
    std::vector<char*> args = {argv[0]};
    for (int i = 4; i < argc; ++i) args.push_back(argv[i]);
    return fuse_main(static_cast<int>(args.size()), args.data(), &ops, nullptr);
}
