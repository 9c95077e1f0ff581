// The sound devices over a real sound server: run under scripts/with-pulse.sh, which
// provides null sinks "a" (default) and "b".
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fakes.h"
#include "fakes/late_sound_server.h"
#include "platform/alsa/alsa_sound_devices.h"
#include "platform/pulse/open_sound_devices.h"
#include "platform/pulse/pulse_sound_devices.h"
#include "platform/sound_devices.h"
#include "platform/volume_scale.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Returns what the command prints. The added 2>&1 brings in the error text too, in a pipeline that
// of its last command, so a failing command usually gives its message as the result. The exit
// status is dropped, so callers must check the text itself.
std::string run(const std::string& command) {
    std::string out;
    // With pclose as deleter, the pipe is closed and the shell waited for on every way out. A null
    // pipe is not passed to the deleter.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    if (!pipe) return out;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
    return out;
}

// The assertion returns only from this helper: the failure is recorded, but the calling test goes
// on with its next line.
void pactl(const std::string& args) {
    const int status = std::system(("pactl " + args + " >/dev/null 2>&1").c_str());
    ASSERT_EQ(status, 0) << "pactl " << args;
}

// Makes the sink the default and waits until the server reports it: under PipeWire the
// session manager takes the choice over a moment after pactl returns.
void setDefaultSink(const std::string& sink) {
    pactl("set-default-sink " + sink);
    // 300 tries with 10 ms between them give the server at least three seconds; the time pactl
    // itself takes comes on top.
    for (int i = 0; i < 300; ++i) {
        // pactl ends the name with a newline. Comparing the whole output means that neither a
        // longer name nor an error text passes for the sink.
        if (run("pactl get-default-sink") == sink + "\n") return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "the server did not make " << sink << " the default sink";
}

// Waits until the server lists the sink, or no longer lists it; PipeWire's server
// answers a module request before the sink it made or removed is there or gone.
void waitForSink(const std::string& sink, bool listed) {
    for (int i = 0; i < 300; ++i) {
        // The newline put in front lets the first name be found like the others, enclosed by two
        // newlines. Searching for "\na\n" then finds sink a but not the a inside "swapped".
        const std::string names = "\n" + run("pactl list short sinks | cut -f2");
        if ((names.find("\n" + sink + "\n") != std::string::npos) == listed) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "sink " << sink << (listed ? " did not come" : " did not go");
}

// The raw left and right volume of a sink as the server reports it; a mono sink's one
// channel stands for both.
std::pair<unsigned, unsigned> sinkVolume(const std::string& sink) {
    // "Volume: front-left: 32768 /  50% / -18.06 dB,   front-right: 32768 / ..."
    const std::string out = run("pactl get-sink-volume " + sink);
    // Reads word by word and keeps a number only when the word before it ends in a colon. In
    // "front-left: 32768 / 50%" this stores 32768 under front-left; "50%" is passed over because
    // of its percent sign and because "/" precedes it.
    std::istringstream in(out);
    std::map<std::string, unsigned> channels;
    std::string previous, word;
    while (in >> word) {
        if (!previous.empty() && previous.back() == ':' && !word.empty() &&
            word.find_first_not_of("0123456789") == std::string::npos) {
            channels[previous.substr(0, previous.size() - 1)] =
                static_cast<unsigned>(std::stoul(word));
        }
        previous = word;
    }
    if (channels.count("mono")) return {channels["mono"], channels["mono"]};
    // A missing channel fails the test but still returns: operator[] below adds it with the value
    // 0.
    if (!channels.count("front-left") || !channels.count("front-right")) {
        ADD_FAILURE() << "pactl get-sink-volume " << sink << ": " << out;
    }
    return {channels["front-left"], channels["front-right"]};
}

// The raw volumes expected for a left and right level, computed with the scale functions under
// test, so that comparing with sinkVolume() can be exact. The scale itself is checked in the unit
// tests.
std::pair<unsigned, unsigned> server(std::uint16_t left, std::uint16_t right) {
    return {platform::levelToServerVolume(left), platform::levelToServerVolume(right)};
}

bool underTestServer() { return std::getenv("PULSE_SERVER") != nullptr; }
// Turns a missing sound server from a skip into a failure, so that a run meant to cover these
// tests cannot pass without them. Only the exact text "1" counts.
bool realRequired() {
    const char* v = std::getenv("PLAYER_REQUIRE_REAL");
    return v && std::string(v) == "1";
}

// Starts each test from the same state: sink a is the default, a and b stand at 100 %, and a fresh
// connection is open. The tests change the server through pactl and look at it through devices, or
// the other way round.
class PulseDevices : public ::testing::Test {
  protected:
    void SetUp() override {
        // FAIL and GTEST_SKIP both return from SetUp, and the test body is then not run. TearDown
        // still is, which is why it asks for the server again.
        if (!underTestServer()) {
            if (realRequired()) FAIL() << "PULSE_SERVER is not set: run under with-pulse.sh";
            GTEST_SKIP() << "no private sound server (run under scripts/with-pulse.sh)";
        }
        setDefaultSink("a");
        pactl("set-sink-volume a 100%");
        pactl("set-sink-volume b 100%");
        devices = platform::PulseSoundDevices::connect();
        ASSERT_NE(devices, nullptr);
    }
    void TearDown() override {
        // A non-empty moduleId means that the further sink is still loaded. A test that unloads it
        // itself must clear moduleId, or the unload here fails.
        if (!moduleId.empty()) {
            EXPECT_EQ(std::system(("pactl unload-module " + moduleId).c_str()), 0);
            waitForSink(loadedSink, false);
        }
        if (underTestServer()) setDefaultSink("a");
    }
    // Loads a further null sink (args name it with sink_name=); it is unloaded after the
    // test.
    void loadSink(const std::string& args) {
        moduleId = run("pactl load-module module-null-sink " + args);
        while (!moduleId.empty() && (moduleId.back() == '\n')) moduleId.pop_back();
        ASSERT_FALSE(moduleId.empty());
        // run() also returns error text. A module number consists of digits only, so any other
        // character shows that loading failed.
        ASSERT_EQ(moduleId.find_first_not_of("0123456789"), std::string::npos) << moduleId;
        const std::string key = "sink_name=";
        const std::size_t at = args.find(key) + key.size();
        // Cuts the name out up to the next space. In "sink_name=swapped channels=2" it starts at
        // 10 and the space is at 17, giving seven characters. With no space, find gives npos and
        // substr stops at the end of the text. The arguments must contain the key.
        loadedSink = args.substr(at, args.find(' ', at) - at);
        waitForSink(loadedSink, true);
    }

    std::unique_ptr<platform::PulseSoundDevices> devices;
    std::string moduleId;
    std::string loadedSink;
};

TEST_F(PulseDevices, DefaultSinkFirstThenTheOthersEachWithVolumeControl) {
    ASSERT_EQ(devices->count(), 2);
    EXPECT_EQ(devices->sinkName(0), "a");
    EXPECT_EQ(devices->sinkName(1), "b");
    EXPECT_EQ(devices->hasVolumeControl(0), std::optional<bool>(true));
    EXPECT_EQ(devices->hasVolumeControl(1), std::optional<bool>(true));
    EXPECT_EQ(devices->hasVolumeControl(2), std::nullopt);
}

// 50 % of the server's 65536 is 32768. Multiplying by 65537 puts the same level into both 16-bit
// halves, here 0x80008000.
TEST_F(PulseDevices, HalfVolumeReadsAs32768InBothHalves) {
    pactl("set-sink-volume a 50%");
    EXPECT_EQ(platform::GetVolume(*devices), 32768u * 65537u);
}

TEST_F(PulseDevices, SetVolumeWritesBothChannelsOfTheDefaultSinkOnly) {
    // 30 % is about 19661, which none of the levels below comes near, so a stray write to b would
    // show.
    pactl("set-sink-volume b 30%");
    const auto before = sinkVolume("b");
    for (const std::uint16_t level :
         {std::uint16_t{0}, std::uint16_t{1}, std::uint16_t{32767}, std::uint16_t{32768},
          std::uint16_t{40000}, std::uint16_t{65535}}) {
        // The largest product, 65535 * 65537, is 0xFFFFFFFF and just fits into 32 bits.
        platform::SetVolume(*devices, level * 65537u);
        EXPECT_EQ(sinkVolume("a"), server(level, level)) << "level " << level;
        EXPECT_EQ(platform::GetVolume(*devices), level * 65537u) << "level " << level;
    }
    EXPECT_EQ(sinkVolume("b"), before);
}

TEST_F(PulseDevices, LeftAndRightFollowTheChannelMap) {
    platform::SetVolume(*devices, platform::packVolume(1000, 60000));
    EXPECT_EQ(sinkVolume("a"), server(1000, 60000));
    EXPECT_EQ(platform::GetVolume(*devices), platform::packVolume(1000, 60000));

    pactl("set-sink-volume a 20% 70%");
    const std::uint32_t packed = platform::GetVolume(*devices);
    // 20 % and 70 % of 65536 are 13107.2 and 45875.2. Turning the levels back into server volumes
    // must give the whole parts, so reading loses nothing here.
    EXPECT_EQ(platform::levelToServerVolume(platform::leftLevel(packed)), 13107u);
    EXPECT_EQ(platform::levelToServerVolume(platform::rightLevel(packed)), 45875u);
}

// The first channel of this sink is the right one. Code that wrote left and right by position
// would swap the sides, while sinkVolume() looks them up by name.
TEST_F(PulseDevices, SwappedChannelOrderStillPutsLeftOnFrontLeft) {
    loadSink("sink_name=swapped channels=2 channel_map=front-right,front-left");
    setDefaultSink("swapped");
    platform::SetVolume(*devices, platform::packVolume(1000, 60000));
    EXPECT_EQ(sinkVolume("swapped"), server(1000, 60000));
    EXPECT_EQ(platform::GetVolume(*devices), platform::packVolume(1000, 60000));
}

TEST_F(PulseDevices, MonoSinkUsesItsOneChannelForBothSides) {
    loadSink("sink_name=mono channels=1");
    setDefaultSink("mono");
    platform::SetVolume(*devices, 20000u * 65537u);
    EXPECT_EQ(sinkVolume("mono"), server(20000, 20000));
    EXPECT_EQ(platform::GetVolume(*devices), 20000u * 65537u);
    // Unequal sides: the louder one, so that what is read back is what the slider shows.
    platform::SetVolume(*devices, platform::packVolume(1000, 50000));
    // The pair 1000 and 50000 must read back as 50000 twice; taking the left side would give 1000
    // and the mean 25500.
    EXPECT_EQ(platform::GetVolume(*devices), 50000u * 65537u);
}

TEST_F(PulseDevices, SwitchingTheDefaultSinkMakesItDeviceZero) {
    // The switch comes after the connection was made, so the existing object has to notice the new
    // default by itself.
    setDefaultSink("b");
    pactl("set-sink-volume b 25%");
    ASSERT_EQ(devices->count(), 2);
    EXPECT_EQ(devices->sinkName(0), "b");
    EXPECT_EQ(devices->sinkName(1), "a");
    EXPECT_EQ(platform::GetVolume(*devices), 16384u * 65537u);
    platform::SetVolume(*devices, 65535u * 65537u);
    EXPECT_EQ(sinkVolume("b"), server(65535, 65535));
    EXPECT_EQ(sinkVolume("a"), server(65535, 65535));  // untouched, still 100 %
}

TEST_F(PulseDevices, RemovedSinkFailsCleanly) {
    loadSink("sink_name=gone");
    ASSERT_EQ(devices->count(), 3);
    ASSERT_EQ(devices->sinkName(2), "gone");
    ASSERT_EQ(std::system(("pactl unload-module " + moduleId + " >/dev/null 2>&1").c_str()), 0);
    // The sink is already unloaded; clearing the number keeps TearDown from unloading it a second
    // time.
    moduleId.clear();
    waitForSink("gone", false);
    // Index 2 was valid at the last count(). It is used again without a new count, as by a caller
    // who has not yet heard of the removal.
    EXPECT_EQ(devices->readVolume(2), std::nullopt);
    EXPECT_FALSE(devices->writeVolume(2, 0));
    // The connection itself is still good.
    EXPECT_EQ(devices->count(), 2);
}

TEST_F(PulseDevices, NoServerGivesNoDevicesQuickly) {
    const auto start = Clock::now();
    EXPECT_EQ(platform::PulseSoundDevices::connect("unix:/nonexistent/pulse/native"), nullptr);
    EXPECT_LT(Clock::now() - start, milliseconds(1500));
}

// A further server of our own, which a test may stop or kill; killed at the end.
class OwnServer {
  public:
    OwnServer() {
        const std::string runtime = "PULSE_RUNTIME_PATH=" + dir_.path().string() + "/runtime";
        const std::string protocol =
            "module-native-protocol-unix socket=" + socket() + " auth-anonymous=1";
        // Staying in the foreground keeps pid_ the number of the server itself, which signal() and
        // stop() need. With -n no default script is loaded, so the null sink "own" is the one
        // sink, and the negative idle time keeps the server running without clients.
        std::vector<std::string> args = {"pulseaudio",
                                         "-n",
                                         "--daemonize=no",
                                         "--exit-idle-time=-1",
                                         "--use-pid-file=no",
                                         "--disable-shm=yes",
                                         "--realtime=no",
                                         "--log-target=stderr",
                                         "--log-level=error",
                                         "-L",
                                         protocol,
                                         "-L",
                                         "module-null-sink sink_name=own"};
        std::vector<char*> argv;
        // argv and envp point into the strings of args and env. The pointers are taken only once
        // each vector is complete, since a later push_back could move the strings.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back(runtime);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        // posix_spawnp returns an error number and may leave pid_ undefined on failure, so -1 is
        // put back to make started() false.
        if (posix_spawnp(&pid_, "pulseaudio", nullptr, nullptr, argv.data(), envp.data()) != 0) {
            pid_ = -1;
        }
    }
    // The body runs before the members are destroyed, so the server is dead before dir_, which
    // holds its socket, goes.
    ~OwnServer() { stop(); }
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    std::string socket() const { return dir_.path().string() + "/native"; }
    std::string address() const { return "unix:" + socket(); }
    bool started() const { return pid_ > 0; }

    // Connects once the server answers (bounded).
    std::unique_ptr<platform::PulseSoundDevices> connect() const {
        // Up to 100 tries with 50 ms between them, about five seconds besides the attempts. If the
        // server was not spawned, the loop ends at once with null.
        for (int i = 0; started() && i < 100; ++i) {
            if (auto d = platform::PulseSoundDevices::connect(address())) return d;
            std::this_thread::sleep_for(milliseconds(50));
        }
        return nullptr;
    }
    void signal(int sig) const {
        // The check matters: kill with -1 would signal every process this user may signal.
        if (started()) ::kill(pid_, sig);
    }
    // SIGKILL also ends a server halted by SIGSTOP. waitpid then reaps it, so its sockets are
    // closed on return, and setting pid_ to -1 makes a second call, such as the destructor's, do
    // nothing.
    void stop() {
        if (!started()) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    fakes::TempDir dir_;
    pid_t pid_ = -1;
};

TEST_F(PulseDevices, ServerGoingAwayFailsReadsAndWritesCleanly) {
    OwnServer server;
    std::unique_ptr<platform::PulseSoundDevices> own = server.connect();
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->count(), 1);
    ASSERT_TRUE(own->readVolume(0).has_value());

    server.stop();
    const auto start = Clock::now();
    // A write first: sending to the closed socket must not raise SIGPIPE.
    EXPECT_FALSE(own->writeVolume(0, 65535u * 65537u));
    EXPECT_EQ(own->readVolume(0), std::nullopt);
    EXPECT_EQ(own->count(), 0);
    EXPECT_EQ(platform::GetVolume(*own), 0u);
    // Well under the call timeout: the loss is noticed, not waited out.
    EXPECT_LT(Clock::now() - start, milliseconds(700));
}

TEST_F(PulseDevices, HungServerCostsOneTimeoutThenFailsAtOnce) {
    OwnServer server;
    std::unique_ptr<platform::PulseSoundDevices> own = server.connect();
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->count(), 1);

    // A halted process keeps its sockets open, so calls meet silence instead of an error, and only
    // a timeout can end them.
    server.signal(SIGSTOP);
    auto start = Clock::now();
    EXPECT_EQ(platform::GetVolume(*own), 0u);
    EXPECT_LT(Clock::now() - start, milliseconds(2500));
    start = Clock::now();
    // The first call has used up the timeout. These two must fail within 300 ms together, so the
    // connection has to be given up after one timeout and not tried anew.
    platform::SetVolume(*own, 0);
    EXPECT_EQ(own->count(), 0);
    EXPECT_LT(Clock::now() - start, milliseconds(300));

    // Connecting to it is bounded too.
    start = Clock::now();
    // The system can still take the connection on behalf of the halted server, so connect() may
    // get past the socket and must limit its wait for the answer.
    EXPECT_EQ(platform::PulseSoundDevices::connect(server.address(), milliseconds(300)), nullptr);
    EXPECT_LT(Clock::now() - start, milliseconds(1000));
    server.signal(SIGCONT);
}

// Falls back to the cards' mixers (there may be none) when no server answers.
TEST(SoundDevicesFallback, WithoutServerUsesTheCardsOrNothing) {
    const char* old = std::getenv("PULSE_SERVER");
    // setenv may invalidate the text that getenv returned, so it is copied first. Afterwards old
    // only tells a variable that was unset from one that was empty.
    const std::string saved = old ? old : "";
    setenv("PULSE_SERVER", "unix:/nonexistent/pulse/native", 1);
    const auto start = Clock::now();
    std::unique_ptr<platform::SoundDevices> devices = platform::openSoundDevices();
    ASSERT_NE(devices, nullptr);
    // Counted before the variable is restored, because count() may itself look for a server, as
    // the next test shows.
    const int n = devices->count();
    if (old) {
        setenv("PULSE_SERVER", saved.c_str(), 1);
    } else {
        unsetenv("PULSE_SERVER");
    }
    EXPECT_LT(Clock::now() - start, milliseconds(1500));
    EXPECT_EQ(n, static_cast<int>(platform::alsaCards().size()));
    EXPECT_EQ(dynamic_cast<platform::PulseSoundDevices*>(devices.get()), nullptr);
    // Reading goes by the device rule and must not fail, whatever the cards are.
    (void)platform::GetVolume(*devices);
}

// A server that starts after the program: its socket appears where the program looks.
TEST(SoundDevicesFallback, AServerThatStartsLaterIsTakenUpAtTheNextSliderChange) {
    fakes::LateSoundServer late("");
    if (!late.usable()) GTEST_SKIP() << "no private server";
    std::unique_ptr<platform::SoundDevices> devices = platform::openSoundDevices();
    // The same object is asked before and after the server arrives: first it counts the cards,
    // then the two sinks a and b, without being opened again.
    const int before = devices->count();
    ASSERT_TRUE(late.arrive());
    const int after = devices->count();
    platform::SetVolume(*devices, platform::packVolume(16384, 16384));
    late.restore();
    EXPECT_EQ(before, static_cast<int>(platform::alsaCards().size()));
    EXPECT_EQ(after, 2);
    EXPECT_EQ(sinkVolume("a"), server(16384, 16384));
}

TEST(AlsaDevices, EveryCardWithVolumeControlCanBeRead) {
    platform::AlsaSoundDevices cards;
    const int n = cards.count();
    if (n == 0) GTEST_SKIP() << "this machine has no sound card";
    for (int i = 0; i < n; ++i) {
        const std::optional<bool> caps = cards.hasVolumeControl(i);
        // A failed query (nullopt) and a card without volume control are both passed over; only a
        // card that claims control must be readable.
        if (caps && *caps) {
            EXPECT_TRUE(cards.readVolume(i).has_value()) << "card " << i;
        }
    }
    // n is one past the last card, so it must give no answer instead of reaching a neighbour.
    EXPECT_EQ(cards.hasVolumeControl(n), std::nullopt);
    EXPECT_EQ(cards.readVolume(n), std::nullopt);
}

}  // namespace
