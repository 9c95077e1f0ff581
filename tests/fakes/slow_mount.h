// A folder seen through the slow_fs helper (FUSE), whose reads wait as those of a disk
// spinning up or of a slow share do. Where FUSE cannot be mounted, or the helper was not
// built, it is not usable and the test skips.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fakes {

class SlowMount {
  public:
    // The first read of each opened file waits `firstReadMs`, every later one `readMs`.
    SlowMount(const std::filesystem::path& source, int firstReadMs, int readMs)
        : point_(source.string() + "-slow") {
        const char* built = std::getenv("PLAYER_BINARY_DIR");
        const std::string helper = std::string(built ? built : ".") + "/slow_fs";
        std::error_code ec;
        std::filesystem::create_directories(point_, ec);
        if (::access(helper.c_str(), X_OK) != 0 || ec) return;
        std::vector<std::string> args = {helper,
                                         source.string(),
                                         std::to_string(firstReadMs),
                                         std::to_string(readMs),
                                         point_.string(),
                                         "-f"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, helper.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
            return;
        }
        for (int i = 0; i < 100 && !mounted_; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            mounted_ = deviceOf(point_) != deviceOf(point_.parent_path());
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;  // could not mount here
                return;
            }
        }
    }
    ~SlowMount() {
        if (pid_ <= 0) return;
        thaw();
        // The helper unmounts (lazily as root) and ends on SIGTERM.
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        std::error_code ec;
        std::filesystem::remove(point_, ec);
    }
    SlowMount(const SlowMount&) = delete;
    SlowMount& operator=(const SlowMount&) = delete;

    bool usable() const { return mounted_; }
    // A stopped helper answers nothing: every look-up on the mount waits, as on a dead one.
    void freeze() { ::kill(pid_, SIGSTOP); }
    void thaw() { ::kill(pid_, SIGCONT); }
    const std::filesystem::path& path() const { return point_; }

  private:
    static dev_t deviceOf(const std::filesystem::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_dev : 0;
    }
    std::filesystem::path point_;
    pid_t pid_ = -1;
    bool mounted_ = false;
};

}  // namespace fakes
