// Recordings too long for the 32-bit sizes of a WAV header, through the real engine.
// The files are sparse: hours of silence that take no room on disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "fakes/qt_environment.h"
#include "fakes/test_pool.h"
#include "helpers/pump.h"
#include "player/gst/gst_media_player.h"
#include "player/qt/video_widget.h"

namespace {

using helpers::pumpUntil;
using player::gst::GstMediaPlayer;
using player::qt::VideoWidget;

constexpr std::uint64_t kBytesPerSecond = 44100 * 2 * 2;
constexpr std::uint64_t kTenHours = 10 * 3600;

void putLe32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// What a recorder leaves in the header's sizes: the placeholder of one that never came
// back to fill them in, the true sizes cut to 32 bits (exact under 4 GiB), or nothing.
enum class Sizes { Placeholder, Wrapped, Zero };

// A 44-byte PCM header (44.1 kHz, stereo, 16 bit), then `seconds` of silence.
std::string sparseWav(const std::filesystem::path& file, std::uint64_t seconds, Sizes sizes) {
    const std::uint64_t data = seconds * kBytesPerSecond;
    std::uint32_t riffSize = 0, dataSize = 0;
    if (sizes == Sizes::Placeholder) riffSize = dataSize = 0xFFFFFFFFu;
    if (sizes == Sizes::Wrapped) {
        riffSize = static_cast<std::uint32_t>(36 + data);
        dataSize = static_cast<std::uint32_t>(data);
    }
    std::string header = "RIFF";
    putLe32(header, riffSize);
    header += "WAVEfmt ";
    putLe32(header, 16);
    header += std::string("\x01\x00\x02\x00", 4);  // PCM, two channels
    putLe32(header, 44100);
    putLe32(header, static_cast<std::uint32_t>(kBytesPerSecond));
    header += std::string("\x04\x00\x10\x00", 4);  // 4-byte frames of 16 bits
    header += "data";
    putLe32(header, dataSize);
    std::ofstream(file, std::ios::binary) << header;
    std::filesystem::resize_file(file, header.size() + data);
    return file.string();
}

// CPU time (clock ticks) of every thread of this process, by thread id.
std::map<std::string, long> threadTimes() {
    std::map<std::string, long> times;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        long utime = 0, stime = 0;
        // After the name: state is field 3; utime and stime are fields 14 and 15.
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14) utime = std::stol(field);
            if (i == 15) stime = std::stol(field);
        }
        times[task.path().filename().string()] = utime + stime;
    }
    return times;
}

// The largest share of a core any one thread used over `ms`, the event loop running.
double busiestThread(int ms) {
    const auto before = threadTimes();
    QElapsedTimer clock;
    clock.start();
    helpers::runFor(ms);
    const auto after = threadTimes();
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
    double busiest = 0;
    for (const auto& [tid, ticks] : after) {
        const auto was = before.find(tid);
        const long used = ticks - (was == before.end() ? 0 : was->second);
        busiest = std::max(busiest, static_cast<double>(used) / tick / seconds);
    }
    return busiest;
}

struct LongWav {
    const char* name;
    std::uint64_t seconds;
    Sizes sizes;
};

void PrintTo(const LongWav& wav, std::ostream* out) { *out << wav.name; }

class LongWavTest : public ::testing::TestWithParam<LongWav> {
  protected:
    LongWavTest() {
        dir_ = std::filesystem::temp_directory_path() /
               ("player_long_wav-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        widget_.resize(513, 395);
        widget_.show();
        player_ =
            std::make_unique<GstMediaPlayer>(widget_, fakes::testPool(), "fakesink sync=true");
        player_->setListener(&events_);
    }
    ~LongWavTest() override {
        player_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    struct Events : platform::PlayerListener {
        std::string error;
        int ends = 0;
        void endOfStream() override { ++ends; }
        void playError(const std::string& message) override { error = message; }
    };

    std::filesystem::path dir_;
    VideoWidget widget_;
    std::unique_ptr<GstMediaPlayer> player_;
    Events events_;
};

TEST_P(LongWavTest, PlaysFromItsStartAtOnceAndNoThreadSpins) {
    const LongWav& wav = GetParam();
    const std::string file = sparseWav(dir_ / "long.wav", wav.seconds, wav.sizes);
    player_->setFileName(file);
    // The position moves as sound goes out.
    ASSERT_TRUE(
        pumpUntil([this] { return player_->position() > 0.2 || !events_.error.empty(); }, 2000))
        << "nothing played within 2 s";
    ASSERT_EQ(events_.error, "");
    EXPECT_LT(player_->position(), 2.0);
    // The whole recording, not as much of it as the header's sizes still tell.
    EXPECT_NEAR(player_->duration(), static_cast<double>(wav.seconds), 1.0);
    EXPECT_LT(busiestThread(1000), 0.3) << "a thread spins while the file plays";

    // Its later hours are there too.
    const double late = static_cast<double>(wav.seconds) * 0.75;
    player_->setPosition(late);
    EXPECT_TRUE(pumpUntil([&] { return player_->position() > late + 0.2; }, 3000))
        << "no play at " << late << " s";
    EXPECT_EQ(events_.ends, 0);
    // And it ends where the file does.
    player_->setPosition(static_cast<double>(wav.seconds) - 0.5);
    EXPECT_TRUE(pumpUntil([this] { return events_.ends > 0; }, 3000)) << "no end";
    EXPECT_EQ(events_.error, "");

    player_->stop();
    EXPECT_LT(busiestThread(1000), 0.3) << "a thread spins after the file was stopped";
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, LongWavTest,
    ::testing::Values(LongWav{"TenHoursPlaceholderSizes", kTenHours, Sizes::Placeholder},
                      LongWav{"TenHoursWrappedSizes", kTenHours, Sizes::Wrapped},
                      LongWav{"TenHoursZeroSizes", kTenHours, Sizes::Zero},
                      // 4 GiB and 11 s of data: the sizes only just overflow.
                      LongWav{"JustOver4GiBWrapped", 24359, Sizes::Wrapped},
                      LongWav{"JustOver4GiBPlaceholder", 24359, Sizes::Placeholder},
                      // Under 4 GiB, but past the 2 GiB a placeholder size is cut to.
                      LongWav{"ThreeGiBPlaceholder", 18000, Sizes::Placeholder},
                      LongWav{"TenMinutes", 600, Sizes::Wrapped}),
    [](const auto& each) { return std::string(each.param.name); });

}  // namespace
