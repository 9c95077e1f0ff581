/*
 * Checks the choice of session bus address and the probe that tells whether a bus there answers.
 * Fake buses listen on real Unix sockets, some with a thread that replies to a greeting and some
 * silent, and the probe's result is compared with the expected reason, empty meaning usable. The
 * address test swaps two environment variables for each case and puts them back.
 */
#include "platform/bus_probe.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "fakes/fakes.h"

namespace {

// A listening socket that either answers the greeting as a bus does or says nothing.
class FakeBus {
  public:
    // An abstract name starts with a zero byte, already there from addr{}, and its length must be
    // exact because every byte counts. A path counts its closing zero instead. For "abc" both come
    // to 4 bytes after the offset of sun_path.
    FakeBus(const std::string& name, bool abstract, bool answers) : answers_(answers) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::size_t offset = abstract ? 1 : 0;
        std::memcpy(addr.sun_path + offset, name.data(), name.size());
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                                   name.size() + (abstract ? 0 : 1));
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), length), 0) << name;
        EXPECT_EQ(::listen(fd_, 4), 0);
        // Without the thread nobody calls accept(), but listen() still lets clients connect, so
        // the probe gets as far as waiting for a reply.
        if (answers_) server_ = std::thread([this] { serve(); });
    }
    ~FakeBus() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        // shutdown() makes the blocked accept() fail, which ends serve(); otherwise this join
        // would wait forever.
        if (server_.joinable()) server_.join();
    }

  private:
    void serve() {
        for (;;) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            char buf[128];
            if (::read(c, buf, sizeof buf) > 0) {
                // The reply is the same whatever was sent; sizeof ok - 1 leaves out the closing
                // zero.
                const char ok[] = "OK 0123456789abcdef\r\n";
                (void)!::write(c, ok, sizeof ok - 1);
            }
            ::close(c);
        }
    }
    int fd_ = -1;
    bool answers_;
    std::thread server_;
};

TEST(BusProbe, ABusThatAnswersIsUsedAndOneThatDoesNotIsNamed) {
    fakes::TempDir dir;
    const std::string live = (dir.path() / "live").string();
    const std::string silent = (dir.path() / "silent").string();
    // Abstract names lie outside the temporary folder, so the process id keeps parallel runs
    // apart.
    const std::string abstract = "channel-player-probe-" + std::to_string(::getpid());
    FakeBus liveBus(live, false, true);
    FakeBus silentBus(silent, false, false);
    FakeBus abstractBus(abstract, true, true);

    const struct {
        std::string address;
        std::string why;  // empty: usable
    } cases[] = {
        {"unix:path=" + live, ""},
        {"unix:path=" + live + ",guid=0123", ""},
        {"unix:abstract=" + abstract + ",guid=0123", ""},
        {"unix:path=" + silent, "did not answer"},
        {"unix:path=" + (dir.path() / "none").string(), "No such file"},
        // The first that answers counts.
        {"unix:path=" + (dir.path() / "none").string() + ";unix:path=" + live, ""},
        // Escaped characters: %2f is '/'.
        {"unix:path=" + dir.path().string() + "%2flive", ""},
        // Nothing local to greet: left to the bus library.
        {"tcp:host=localhost,port=1", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        const std::string why = platform::probeBus(c.address, 300);
        // An empty reason must match exactly; any other needs only to occur within the message.
        if (c.why.empty())
            EXPECT_EQ(why, "") << c.address;
        else
            EXPECT_NE(why.find(c.why), std::string::npos) << c.address << ": " << why;
    }
}

}  // namespace

namespace {

// Sets an environment variable for the scope, then puts back what was there.
class EnvVar {
  public:
    EnvVar(const char* name, const char* value) : name_(name) {
        // The value is copied because setenv() may invalidate the old pointer. An empty old_ means
        // the variable was unset, which differs from set to "".
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(BusProbe, TheAddressIsTheEnvironmentsElseTheRuntimeFoldersSocket) {
    fakes::TempDir withSocket, without;
    // This bus never answers: the address is chosen without greeting it.
    FakeBus bus((withSocket.path() / "bus").string(), false, false);
    const std::string runtimeBus = "unix:path=" + (withSocket.path() / "bus").string();
    const struct {
        const char* address;
        std::string runtime;
        std::string expected;
    } cases[] = {
        {"unix:path=/elsewhere", withSocket.path().string(), "unix:path=/elsewhere"},
        {nullptr, withSocket.path().string(), runtimeBus},
        {"", withSocket.path().string(), runtimeBus},
        {nullptr, without.path().string(), ""},
        {nullptr, "", ""},
    };
    for (const auto& c : cases) {
        // Both guards end with each round, so no case sees the values of the one before. A null
        // address unsets the variable, and "" must count the same.
        EnvVar address("DBUS_SESSION_BUS_ADDRESS", c.address);
        EnvVar runtime("XDG_RUNTIME_DIR", c.runtime.c_str());
        EXPECT_EQ(platform::sessionBusAddress(), c.expected) << c.runtime;
    }
}

}  // namespace
