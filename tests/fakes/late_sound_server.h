// A sound server that starts after the program: PULSE_SERVER is pointed at a socket path
// that is not there yet, and arrive() makes it lead to the private server of the test
// run (scripts/with-pulse.sh). PULSE_SERVER is set back however the test ends.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace fakes {

class LateSoundServer {
  public:
    // `tag` keeps the socket paths of different test binaries apart.
    explicit LateSoundServer(const std::string& tag) {
        const char* real = std::getenv("PULSE_SERVER");
        if (!real || std::string(real).rfind("unix:", 0) != 0) return;
        saved_ = real;
        link_ = "/tmp/pulse-later-" + tag + std::to_string(::getpid());
        ::unlink(link_.c_str());
        setenv("PULSE_SERVER", ("unix:" + link_).c_str(), 1);
    }
    ~LateSoundServer() { restore(); }
    LateSoundServer(const LateSoundServer&) = delete;
    LateSoundServer& operator=(const LateSoundServer&) = delete;

    // False without a private server to stand for: the test skips then.
    bool usable() const { return !saved_.empty(); }
    // The server is there from now on.
    bool arrive() const { return ::symlink(saved_.c_str() + 5, link_.c_str()) == 0; }
    void restore() {
        if (saved_.empty()) return;
        setenv("PULSE_SERVER", saved_.c_str(), 1);
        ::unlink(link_.c_str());
        saved_.clear();
    }

  private:
    std::string saved_, link_;
};

}  // namespace fakes
