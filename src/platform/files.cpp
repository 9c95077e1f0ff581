#include "platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <random>

namespace platform {
namespace {

class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now and reports whether the close succeeded.
    bool close() {
        // The descriptor is forgotten before closing, so the destructor cannot close it a second
        // time, when its number may already belong to another file.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

std::string reason(const std::filesystem::path& file, int err) {
    return file.string() + ": " + std::strerror(err);
}

constexpr std::string_view kTempMark = ".tmp-";

std::string uniqueSuffix() {
    static std::mt19937_64 gen{std::random_device{}()};
    return std::to_string(::getpid()) + "-" + std::to_string(gen() % 1000000000ULL);
}

bool allDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The writer's process id of a temporary file's name, or 0 when the name is not one.
pid_t writerOf(std::string_view name) {
    // The last mark counts, so NAME may contain the mark itself. "list.txt.tmp-4321-987" gives
    // 4321; ".tmp-4321-987" gives 0, having no NAME.
    const std::size_t mark = name.rfind(kTempMark);
    if (mark == std::string_view::npos || mark == 0) return 0;
    const std::string_view rest = name.substr(mark + kTempMark.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos) return 0;
    const std::string_view pid = rest.substr(0, dash);
    if (!allDigits(pid) || !allDigits(rest.substr(dash + 1))) return 0;
    pid_t value = 0;
    // A digit string too large for pid_t makes from_chars report an error, and the name is then
    // treated as not a temporary one.
    const auto [end, ec] = std::from_chars(pid.data(), pid.data() + pid.size(), value);
    return ec == std::errc() && end == pid.data() + pid.size() ? value : 0;
}

}  // namespace

std::variant<std::string, FileError> readRegularFile(const std::filesystem::path& file,
                                                     std::size_t maxBytes) {
    // O_NONBLOCK keeps the open from waiting on a FIFO with no writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return FileError{reason(file, errno)};
    struct stat st {};
    // Asks the open descriptor, not the path, so the type and size are those of the file actually
    // read.
    if (::fstat(fd.get(), &st) != 0) return FileError{reason(file, errno)};
    if (!S_ISREG(st.st_mode)) return FileError{file.string() + ": not a regular file"};
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        return FileError{file.string() + ": the file is too large"};
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return FileError{reason(file, errno)};
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
        // The file may have grown since fstat, so the limit is checked again on what was read.
        // With maxBytes 100, 100 bytes pass and 101 are refused.
        if (bytes.size() > maxBytes) return FileError{file.string() + ": the file is too large"};
    }
    return bytes;
}

std::string writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                                WriteGate* gate) {
    const std::string givenUp = file.string() + ": given up, the file was left as it was";
    if (gate && gate->abandoned()) return givenUp;
    std::filesystem::path temp = file;
    temp += std::string(kTempMark) + uniqueSuffix();
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (fd.get() < 0) return reason(file, errno);
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd.get(), p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::unlink(temp.c_str());
            return reason(file, err);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd.get()) != 0 || !fd.close()) {
        const int err = errno;
        ::unlink(temp.c_str());
        return reason(file, err);
    }
    if (gate && !gate->beginReplace()) {
        ::unlink(temp.c_str());
        return givenUp;
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return reason(file, err);
    }
    return {};
}

void removeStaleTemporaryFiles(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const pid_t pid = writerOf(it->path().filename().native());
        // Zero and negative ids must not get to kill, which would take them for process groups.
        if (pid <= 0) continue;
        // EPERM means it runs under another user: still somebody's write in progress.
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        // is_regular_file follows links, so a link to a regular file needs the second test to be
        // left alone.
        std::error_code type;
        if (!it->is_regular_file(type) || it->is_symlink(type)) continue;
        ::unlink(it->path().c_str());
    }
}

}  // namespace platform
