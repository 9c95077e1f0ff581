// A save killed at any moment leaves the whole old play-list or the whole new one.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "channels/playlist_files.h"
#include "fakes/fakes.h"
#include "platform/files.h"

namespace {

channels::ChannelTexts textsOf(const std::string& stem) {
    channels::ChannelTexts t;
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = "/media/" + stem + "/" + std::string(200, 'x') + std::to_string(i) + ".mpg";
    return t;
}

// Reads one byte, waiting at most `ms`; false on time-out or end.
bool readByte(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    char c;
    return ::poll(&p, 1, ms) == 1 && ::read(fd, &c, 1) == 1;
}

TEST(SaveCrash, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
    fakes::TempDir dir;
    const auto file = dir.path() / "demo.mlt";
    const std::string oldBytes = channels::formatPlaylist(textsOf("old"));
    const std::string newBytes = channels::formatPlaylist(textsOf("new"));
    ASSERT_NE(oldBytes, newBytes);
    std::mt19937 gen(7);
    int sawOld = 0, sawNew = 0;
    for (int round = 0; round < 150; ++round) {
        ASSERT_EQ(platform::writeFileAtomically(file, oldBytes), "");
        int done[2];
        ASSERT_EQ(::pipe(done), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves the new and the old list in turn until it is killed, telling each save.
            ::close(done[0]);
            for (int i = 0;; ++i) {
                platform::writeFileAtomically(file, i % 2 ? oldBytes : newBytes);
                if (::write(done[1], "s", 1) != 1) ::_exit(1);
            }
        }
        ::close(done[1]);
        // The kill lands after one or two whole saves, somewhere inside the next one,
        // however long a save takes on this machine.
        const int whole = 1 + static_cast<int>(gen() % 2);
        bool told = readByte(done[0], 10000);
        const auto start = std::chrono::steady_clock::now();
        for (int n = 1; told && n <= whole; ++n) told = readByte(done[0], 10000);
        const auto save = (std::chrono::steady_clock::now() - start) / whole;
        std::this_thread::sleep_for(save * static_cast<int>(gen() % 100) / 100);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(done[0]);
        ASSERT_TRUE(told) << "round " << round << ": the saves did not go on";
        const std::string now = fakes::readFile(file);
        ASSERT_TRUE(now == oldBytes || now == newBytes)
            << "round " << round << ": " << now.size() << " bytes of neither";
        (now == oldBytes ? sawOld : sawNew)++;
    }
    // Both outcomes came up, so the kills really landed in the middle of saving.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
}

}  // namespace
