// A writable view of a folder through FUSE, with no caching: every look-up, read and write
// reaches this process. Tests stop it (SIGSTOP) so that every request to the view waits,
// as on a network share whose server went away, and continue it (SIGCONT) to bring it
// back.
// Usage: pass_fs SOURCE MOUNTPOINT [FUSE OPTIONS, e.g. -f]
#define FUSE_USE_VERSION 31
#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string source;

std::string real(const char* path) { return source + path; }

int result(int r) { return r == 0 ? 0 : -errno; }

void* doInit(fuse_conn_info*, fuse_config* config) {
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->direct_io = 1;
    return nullptr;
}

int doGetattr(const char* path, struct stat* st, fuse_file_info*) {
    return result(::lstat(real(path).c_str(), st));
}

int doAccess(const char* path, int mask) { return result(::access(real(path).c_str(), mask)); }

int doReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
              fuse_readdir_flags) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(real(path).c_str()), &::closedir);
    if (!dir) return -errno;
    while (const dirent* entry = ::readdir(dir.get()))
        fill(buffer, entry->d_name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    return 0;
}

int doMkdir(const char* path, mode_t mode) { return result(::mkdir(real(path).c_str(), mode)); }
int doUnlink(const char* path) { return result(::unlink(real(path).c_str())); }
int doRmdir(const char* path) { return result(::rmdir(real(path).c_str())); }
int doRename(const char* from, const char* to, unsigned int flags) {
    if (flags != 0) return -EINVAL;
    return result(::rename(real(from).c_str(), real(to).c_str()));
}
int doChmod(const char* path, mode_t mode, fuse_file_info*) {
    return result(::chmod(real(path).c_str(), mode));
}
int doTruncate(const char* path, off_t size, fuse_file_info* info) {
    if (info) return result(::ftruncate(static_cast<int>(info->fh), size));
    return result(::truncate(real(path).c_str(), size));
}
int doUtimens(const char* path, const timespec times[2], fuse_file_info*) {
    return result(::utimensat(AT_FDCWD, real(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int doOpen(const char* path, fuse_file_info* info) {
    const int fd = ::open(real(path).c_str(), info->flags & ~O_NOFOLLOW);
    if (fd < 0) return -errno;
    info->fh = static_cast<std::uint64_t>(fd);
    return 0;
}

int doCreate(const char* path, mode_t mode, fuse_file_info* info) {
    const int fd = ::open(real(path).c_str(), info->flags | O_CREAT, mode);
    if (fd < 0) return -errno;
    info->fh = static_cast<std::uint64_t>(fd);
    return 0;
}

int doRead(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* info) {
    const ssize_t n = ::pread(static_cast<int>(info->fh), buffer, size, offset);
    return n >= 0 ? static_cast<int>(n) : -errno;
}

int doWrite(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* info) {
    const ssize_t n = ::pwrite(static_cast<int>(info->fh), buffer, size, offset);
    return n >= 0 ? static_cast<int>(n) : -errno;
}

int doFsync(const char*, int, fuse_file_info* info) {
    return result(::fsync(static_cast<int>(info->fh)));
}

int doRelease(const char*, fuse_file_info* info) {
    ::close(static_cast<int>(info->fh));
    return 0;
}

int doStatfs(const char* path, struct statvfs* st) {
    return result(::statvfs(real(path).c_str(), st));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: pass_fs SOURCE MOUNTPOINT [FUSE OPTIONS]\n");
        return 2;
    }
    source = argv[1];
    fuse_operations ops{};
    ops.init = doInit;
    ops.getattr = doGetattr;
    ops.access = doAccess;
    ops.readdir = doReaddir;
    ops.mkdir = doMkdir;
    ops.unlink = doUnlink;
    ops.rmdir = doRmdir;
    ops.rename = doRename;
    ops.chmod = doChmod;
    ops.truncate = doTruncate;
    ops.utimens = doUtimens;
    ops.open = doOpen;
    ops.create = doCreate;
    ops.read = doRead;
    ops.write = doWrite;
    ops.fsync = doFsync;
    ops.release = doRelease;
    ops.statfs = doStatfs;
    std::vector<char*> args = {argv[0]};
    for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
    return fuse_main(static_cast<int>(args.size()), args.data(), &ops, nullptr);
}
