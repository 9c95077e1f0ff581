// Faults on the real engine: bad media files, a vanished folder, hard names and names
// that look like addresses, through the handlers the window calls. Every row ends in the
// player's error or a normal end of stream, and continuous play moves on and stops.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/events.h"
#include "channels/channel_board.h"
#include "fakes/engine_fixture.h"
#include "model/controls.h"

namespace {

namespace fs = std::filesystem;
using model::Control;
using model::labelControl;
using Texts = std::vector<std::string>;

using fakes::fixtureBytes;
using fakes::testData;

std::string firstHalf(const std::string& name) {
    const std::string bytes = fixtureBytes(name);
    return bytes.substr(0, bytes.size() / 2);
}

std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(gen() & 0xFF);
    return out;
}

// A listening socket on 127.0.0.1 that tells whether anyone connected.
class LocalListener {
  public:
    LocalListener() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0)) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
    }
    ~LocalListener() {
        if (fd_ >= 0) ::close(fd_);
    }
    LocalListener(const LocalListener&) = delete;
    LocalListener& operator=(const LocalListener&) = delete;
    int port() const { return port_; }
    bool connected() {
        const int client = ::accept(fd_, nullptr, nullptr);
        if (client < 0) return false;
        ::close(client);
        return true;
    }

  private:
    int fd_;
    int port_ = 0;
};

bool isError(const std::string& event) { return event.rfind("error ", 0) == 0; }

using FaultEngineTest = fakes::EngineTest;

// ---------------------------------------------------------------------------------------
// Bad media files, one at a time from the media file list.

struct MediaRow {
    const char* what;
    std::string name;
    std::string bytes;
    bool plays;  // a normal end of stream, and no error; otherwise the player's error
};

std::vector<MediaRow> mediaRows() {
    return {
        {"empty", "empty.mp3", "", false},
        {"empty, named .avi", "empty.avi", "", false},
        // What a cut-off file holds is sound up to the cut: it plays that, then ends.
        {"the first half of an MPEG file", "half.mpg", firstHalf("tone.mpg"), true},
        {"random bytes", "random.mpg", fixtureBytes("random.mpg"), false},
        {"random bytes named .mp3", "noise.mp3", randomBytes(16384, 7), false},
        {"a video named .mp3", "video-named.mp3", fixtureBytes("video-named.mp3"), true},
    };
}

TEST_F(FaultEngineTest, ABadMediaFileGivesThePlayersError) {
    for (const MediaRow& row : mediaRows()) {
        SCOPED_TRACE(row.what);
        fs::remove_all(t.dir.path() / "media");
        const std::string dir = folderOf({{row.name, row.bytes}});
        ASSERT_EQ(a->File2.count(), 1);
        forward->events.clear();
        a->File2.setSelectionIndex(0);
        app::onClick(*a, t.playback, Control::File2);
        ASSERT_TRUE(eventsReach(1, 10000)) << "no event";
        settle();
        ASSERT_EQ(forward->events.size(), 1u) << forward->events.back();
        if (row.plays) {
            EXPECT_EQ(forward->events[0], "end");
        } else {
            EXPECT_TRUE(isError(forward->events[0])) << forward->events[0];
        }
        EXPECT_EQ(engine->fileName(), dir + "/" + row.name);
    }
}

TEST_F(FaultEngineTest, PlayAllFolderMovesOnOverBadFilesAndStops) {
    std::vector<std::pair<std::string, std::string>> files = {{"0.mpg", fixtureBytes("tone.mpg")}};
    for (const MediaRow& row : mediaRows())
        files.emplace_back(std::to_string(files.size()) + "-" + row.name, row.bytes);
    files.emplace_back(std::to_string(files.size()) + ".mp3", fixtureBytes("tone.mp3"));
    const std::string dir = folderOf(files);
    ASSERT_EQ(a->File2.count(), static_cast<int>(files.size()));

    app::onClick(*a, t.playback, labelControl(46));
    ASSERT_TRUE(eventsReach(files.size())) << "events seen: " << forward->events.size();
    settle();

    Texts expected = {"end"};
    for (const MediaRow& row : mediaRows()) expected.push_back(row.plays ? "end" : "error");
    expected.push_back("end");
    Texts seen;
    for (const auto& e : forward->events) seen.push_back(isError(e) ? "error" : e);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(engine->fileName(), dir + "/" + files.back().first);
    EXPECT_EQ(a->PlayIndex, 0);
    EXPECT_FALSE(a->form1.visible(labelControl(42)));
    EXPECT_EQ(a->mode(), model::Mode::FolderAll);
}

// ---------------------------------------------------------------------------------------
// The shown folder deleted before Play All Folder.

TEST_F(FaultEngineTest, AVanishedFolderFailsFileByFileAndStops) {
    const std::string dir = folderOf({{"1.mpg", fixtureBytes("tone.mpg")},
                                      {"2.mp3", fixtureBytes("tone.mp3")},
                                      {"3.avi", fixtureBytes("tone.avi")}});
    ASSERT_EQ(a->File2.count(), 3);
    fs::remove_all(dir);

    app::onClick(*a, t.playback, labelControl(46));
    ASSERT_TRUE(eventsReach(3)) << "events seen: " << forward->events.size();
    settle();
    ASSERT_EQ(forward->events.size(), 3u);
    for (const auto& e : forward->events)
        EXPECT_NE(e.find("Resource not found"), std::string::npos) << e;
    EXPECT_EQ(engine->fileName(), dir + "/3.avi");
    EXPECT_EQ(a->PlayIndex, 0);
    EXPECT_FALSE(a->form1.visible(labelControl(42)));
}

// ---------------------------------------------------------------------------------------
// Hard names play like any other.

TEST_F(FaultEngineTest, HardNamesPlayThroughTheQueue) {
    const Texts names = {
        "\xff\xfe\x80 \xc3(.mp3",
        std::string(251, 'n') + ".mp3",
        "-rf.mpg",
        "--help.mp3",
        "http:x.mp3",
    };
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& n : names)
        files.emplace_back(n, fixtureBytes(n.ends_with(".mpg") ? "tone.mpg" : "tone.mp3"));
    const std::string dir = folderOf(files);
    ASSERT_EQ(a->File2.count(), static_cast<int>(names.size()));

    app::onClick(*a, t.playback, labelControl(46));
    ASSERT_TRUE(eventsReach(names.size())) << "events seen: " << forward->events.size();
    settle();
    EXPECT_EQ(forward->events, Texts(names.size(), "end"));
    EXPECT_EQ(a->store.List1.count(), static_cast<int>(names.size()));
}

TEST_F(FaultEngineTest, APathWithASchemeLikeFolderIsALocalFile) {
    // "<dir>/http://tone.mp3" names the file tone.mp3 in the folder "http:".
    t.dir.write("http:/tone.mp3", fixtureBytes("tone.mp3"));
    const std::string text = t.dir.path().string() + "/http://tone.mp3";
    channels::setChannelText(*a, 1, text);
    app::onClick(*a, t.playback, labelControl(1));
    ASSERT_TRUE(eventsReach(1, 10000));
    settle();
    EXPECT_EQ(forward->events, Texts{"end"});
    EXPECT_EQ(engine->fileName(), text);
}

// ---------------------------------------------------------------------------------------
// Addresses in channel texts and queue entries are names of files that do not exist:
// nothing is fetched.

TEST_F(FaultEngineTest, AddressesAreNeverFetched) {
    LocalListener server;
    ASSERT_NE(server.port(), 0);
    const std::string port = std::to_string(server.port());
    const Texts texts = {
        "http://127.0.0.1:" + port + "/x.mp3",
        "rtsp://127.0.0.1:" + port + "/x.mpg",
        "file:///etc/passwd",
        "fd://0",
        "file://" + (testData() / "tone.mp3").string(),
    };
    // One at a time by a channel click.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        const int ch = static_cast<int>(i) + 1;
        forward->events.clear();
        channels::setChannelText(*a, ch, texts[i]);
        app::onClick(*a, t.playback, labelControl(ch));
        ASSERT_TRUE(eventsReach(1, 10000));
        settle();
        ASSERT_EQ(forward->events.size(), 1u);
        EXPECT_NE(forward->events[0].find("Resource not found"), std::string::npos)
            << forward->events[0];
    }
    // As queue entries: those ending in a queued type, each failing in turn, then a stop.
    forward->events.clear();
    app::onClick(*a, t.playback, labelControl(38));
    ASSERT_EQ(a->store.List1.entries(), (Texts{texts[1], texts[0], texts[4]}));
    ASSERT_TRUE(eventsReach(3));
    settle();
    EXPECT_EQ(forward->events.size(), 3u);
    for (const auto& e : forward->events)
        EXPECT_NE(e.find("Resource not found"), std::string::npos) << e;
    EXPECT_EQ(a->PlayIndex, 0);
    EXPECT_FALSE(a->form1.visible(labelControl(42)));
    EXPECT_FALSE(server.connected());
}

}  // namespace
