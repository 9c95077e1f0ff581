/*
 * Finds the session bus's address and tests whether something answers there. probeBus splits the
 * address into its local sockets and tries them in order under one shared deadline, stopping at
 * the first that replies. greet makes one attempt on a non-blocking socket, sending the opening of
 * the D-Bus login and taking any returned byte as a sign of life. An empty text from either means
 * no problem was found; a filled one gives the reason.
 */
#include "platform/bus_probe.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {
namespace {

struct Socket {
    std::string path;
    bool abstract = false;
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The address's %XX escapes.
std::string unescape(std::string_view v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // "%2f" gives 2 * 16 + 15 = 47, a slash. A percent sign without two hex digits after it is
        // copied as it stands.
        const int high = v[i] == '%' && i + 2 < v.size() ? hexDigit(v[i + 1]) : -1;
        const int low = high >= 0 ? hexDigit(v[i + 2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += v[i];
        }
    }
    return out;
}

// The local sockets the address names, in order; other transports are left out.
std::vector<Socket> localSockets(std::string_view address) {
    std::vector<Socket> found;
    while (!address.empty()) {
        const std::size_t end = address.find(';');
        std::string_view entry = address.substr(0, end);
        // Moved on before the transport check, so that continue cannot loop on the same entry.
        address = end == std::string_view::npos ? std::string_view() : address.substr(end + 1);
        if (!entry.starts_with("unix:")) continue;
        entry.remove_prefix(5);
        while (!entry.empty()) {
            const std::size_t comma = entry.find(',');
            const std::string_view pair = entry.substr(0, comma);
            entry = comma == std::string_view::npos ? std::string_view() : entry.substr(comma + 1);
            if (pair.starts_with("path=")) found.push_back({unescape(pair.substr(5)), false});
            if (pair.starts_with("abstract=")) found.push_back({unescape(pair.substr(9)), true});
        }
    }
    return found;
}

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Connects and authenticates; the answer "OK" (or any other line) shows a live bus.
std::string greet(const Socket& s, std::chrono::steady_clock::time_point deadline) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // An abstract name begins with a zero byte, which addr{} already supplies; a path starts at
    // byte 0 and needs a zero after it.
    const std::size_t offset = s.abstract ? 1 : 0;
    if (s.path.size() + offset >= sizeof addr.sun_path) return "the socket's name is too long";
    std::memcpy(addr.sun_path + offset, s.path.data(), s.path.size());
    // An abstract name has no terminator and every byte within the length counts, so the length
    // must stop at its last character; for a path it includes the closing zero.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                               s.path.size() + (s.abstract ? 0 : 1));
    Fd sock{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (sock.fd < 0) return std::strerror(errno);
    // A non-blocking connect may still be under way; the poll below waits for it.
    if (::connect(sock.fd, reinterpret_cast<const sockaddr*>(&addr), length) != 0 &&
        errno != EINPROGRESS)
        return std::string(s.path) + ": " + std::strerror(errno);
    char uid[32];
    // The protocol wants one zero byte before the first command.
    std::string hello(1, '\0');
    hello += "AUTH EXTERNAL ";
    std::snprintf(uid, sizeof uid, "%u", static_cast<unsigned>(::getuid()));
    // The user id goes out as the hex of its decimal digits: 1000 becomes 31303030.
    for (const char* c = uid; *c; ++c) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(*c));
        hello += hex;
    }
    hello += "\r\n";
    std::size_t sent = 0;
    for (;;) {
        // Worked out afresh each round, so interrupted polls and partial sends cannot stretch the
        // total wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) return "the session bus did not answer";
        pollfd p{sock.fd, static_cast<short>(sent < hello.size() ? POLLOUT : POLLIN), 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return "the session bus did not answer";
        if (sent < hello.size()) {
            if (p.revents & (POLLERR | POLLHUP)) return "the session bus closed the connection";
            // MSG_NOSIGNAL turns a closed peer into an error here instead of a SIGPIPE, which by
            // default ends the process.
            const ssize_t n =
                ::send(sock.fd, hello.data() + sent, hello.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN) return std::strerror(errno);
            if (n > 0) sent += static_cast<std::size_t>(n);
            continue;
        }
        char reply[64];
        const ssize_t n = ::recv(sock.fd, reply, sizeof reply, 0);
        if (n > 0) return {};
        if (n == 0) return "the session bus closed the connection";
        if (errno != EAGAIN) return std::strerror(errno);
    }
}

}  // namespace

std::string sessionBusAddress() {
    const char* set = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (set && *set) return set;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return {};
    const std::string socket = std::string(runtime) + "/bus";
    struct stat st {};
    // Only the file type is checked here; whether anyone listens is for probeBus to find out.
    if (::stat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return {};
    return "unix:path=" + socket;
}

std::string probeBus(std::string_view address, int boundMs) {
    const std::vector<Socket> sockets = localSockets(address);
    if (sockets.empty()) return {};
    // Set once for all sockets: with a bound of 500 ms, a first socket that uses 400 leaves 100
    // for the next.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    std::string why;
    for (const Socket& s : sockets) {
        why = greet(s, deadline);
        if (why.empty()) return {};
    }
    return why;
}

}  // namespace platform
