#include "player/wav_sizes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using player::judgeWavSizes;

std::string le(std::uint32_t v, int width = 4) {
    std::string out;
    for (int i = 0; i < width; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
    return out;
}

std::string chunk(const std::string& id, std::uint32_t size) {
    return id + le(size) + std::string(size + (size & 1), '\0');
}

// The format chunk: `format` 1 is plain samples.
std::string fmt(std::uint32_t rate, std::uint32_t frame, std::uint32_t average,
                std::uint32_t format = 1) {
    return "fmt " + le(16) + le(format, 2) + le(2, 2) + le(rate) + le(average) + le(frame, 2) +
           le(16, 2);
}

const std::string cd = fmt(44100, 4, 176400);

// "RIFF", its size, "WAVE", `chunks`, then the data chunk's header without its sound, as
// the first bytes of a file are read.
std::string head(std::uint32_t riffSize, const std::vector<std::string>& chunks,
                 std::uint32_t dataSize) {
    std::string out = "RIFF" + le(riffSize) + "WAVE";
    for (const auto& c : chunks) out += c;
    return out + "data" + le(dataSize);
}

constexpr std::uint64_t k4GiB = std::uint64_t{1} << 32;
constexpr std::uint64_t kSecond = 1000000000;
constexpr std::uint64_t kTenHours = 36000ull * 176400;

TEST(JudgeWavSizes, DistrustsOnlySizesThatCannotDescribeTheFile) {
    struct Case {
        const char* what;
        std::string head;
        std::uint64_t fileSize;
        bool untrusted;
    } cases[] = {
        {"true sizes", head(36 + 1000, {cd}, 1000), 44 + 1000, false},
        {"a tag chunk after the sound", head(36 + 1000 + 20, {cd}, 1000), 44 + 1000 + 20, false},
        {"chunks before the sound", head(0, {cd, chunk("LIST", 26), chunk("fact", 4)}, 1000),
         44 + 34 + 12 + 1000, false},
        {"the largest file the sizes reach", head(0xFFFFFFFF, {cd}, 0xFFFFFFFF - 36), k4GiB + 7,
         false},
        {"one byte more", head(0xFFFFFFFF, {cd}, 0xFFFFFFFF - 36), k4GiB + 8, true},
        {"ten hours, wrapped sizes",
         head(static_cast<std::uint32_t>(36 + kTenHours), {cd},
              static_cast<std::uint32_t>(kTenHours)),
         44 + kTenHours, true},
        {"ten hours, placeholders", head(0xFFFFFFFF, {cd}, 0xFFFFFFFF), 44 + kTenHours, true},
        {"ten hours, zeros", head(0, {cd}, 0), 44 + kTenHours, true},
        {"3 GB under placeholders", head(0xFFFFFFFF, {cd}, 0xFFFFFFFF), 3000000000, true},
        {"a placeholder behind other chunks", head(0xFFFFFFFF, {cd, chunk("LIST", 26)}, 0xFFFFFFFF),
         3000000000, true},
        {"cut short: more sound said than the file holds", head(36 + 1000, {cd}, 1000), 500, true},
        // A zero the engine already reads as "to the end of the file".
        {"a zero size under 4 GiB", head(0, {cd}, 0), 44 + 1000, false},
        {"cut inside the header", head(0xFFFFFFFF, {cd}, 0xFFFFFFFF), 30, false},
        {"no data chunk within the head", "RIFF" + le(0) + "WAVE" + cd, k4GiB - 1, false},
        {"a chunk running past the head", head(0, {cd, "LIST" + le(100000)}, 0xFFFFFFFF),
         3000000000, false},
        {"over 4 GiB, however little of the header is read", "RIFF" + le(0) + "WAVE", 2 * k4GiB,
         true},
        {"not a WAVE", "RIFF" + le(0) + "AVI " + chunk("data", 0), 3000000000, false},
        {"not RIFF", "RF64" + le(0xFFFFFFFF) + "WAVE" + cd, 2 * k4GiB, false},
        {"too short to tell", "RIFF", 2 * k4GiB, false},
        {"nothing", "", 2 * k4GiB, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(judgeWavSizes(c.head, c.fileSize).untrusted, c.untrusted) << c.what;
}

TEST(JudgeWavSizes, TheSoundOfADistrustedFileRunsFromItsDataToTheEndOfTheFile) {
    struct Case {
        const char* what;
        std::string head;
        std::uint64_t fileSize;
        std::uint64_t lengthNs;
    } cases[] = {
        {"ten hours", head(0xFFFFFFFF, {cd}, 0xFFFFFFFF), 44 + kTenHours, 36000 * kSecond},
        {"after other chunks", head(0, {cd, chunk("LIST", 26), chunk("bext", 3)}, 0),
         44 + 34 + 12 + kTenHours, 36000 * kSecond},
        // A frame cut off at the end is no sound.
        {"a part frame at the end", head(0, {cd}, 0), 44 + kTenHours + 3, 36000 * kSecond},
        {"a part second", head(0, {cd}, 0), 44 + kTenHours + 88200, 36000 * kSecond + kSecond / 2},
        // Plain samples go at rate times frame, whatever average the header states.
        {"a wrong average", head(0, {fmt(44100, 4, 1)}, 0), 44 + kTenHours, 36000 * kSecond},
        // Under 4 GiB: distrusted by the placeholder alone.
        {"another coding goes at its average",
         head(0xFFFFFFFF, {fmt(8000, 1, 4000, 0x11)}, 0xFFFFFFFF), 44 + 4000ull * 7200,
         7200 * kSecond},
        {"no rate", head(0, {fmt(0, 4, 0)}, 0), 44 + kTenHours, 0},
        {"no format chunk", head(0, {}, 0), 20 + kTenHours, 0},
        {"no data chunk in the head", "RIFF" + le(0) + "WAVE" + cd, 2 * k4GiB, 0},
    };
    for (const auto& c : cases) {
        const auto sizes = judgeWavSizes(c.head, c.fileSize);
        EXPECT_TRUE(sizes.untrusted) << c.what;
        EXPECT_EQ(sizes.lengthNs, c.lengthNs) << c.what;
    }
}

}  // namespace
