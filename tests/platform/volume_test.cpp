/*
 * Checks the device rule and the volume arithmetic without sound hardware. A table of fake devices
 * goes through GetVolume and SetVolume, which must settle on the same device, and each fake counts
 * its writes. The other tests cover the packing of two 16-bit levels into one word and the
 * conversion of a level to the server's scale and to a mixer's range. Both conversions must keep
 * the ends exact and survive a round trip.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "fakes/fakes.h"
#include "platform/sound_devices.h"
#include "platform/volume_scale.h"

namespace {

using Device = fakes::FakeSoundDevices::Device;

// The flags say, in this order, whether the query succeeds, whether the device has volume control
// and whether reading works; the volume and the count of writes follow. The default volumes differ
// from helper to helper, so reading the wrong device shows in the result.
Device noVolume(std::uint32_t v = 0x11111111u) { return {true, false, true, v, 0}; }
// Volume control is set but the query for it fails, so the rule must pass the device over.
Device failingQuery(std::uint32_t v = 0x22222222u) { return {false, true, true, v, 0}; }
Device withVolume(std::uint32_t v) { return {true, true, true, v, 0}; }
Device unreadable(std::uint32_t v = 0x33333333u) { return {true, true, false, v, 0}; }

struct RuleCase {
    const char* name;
    std::vector<Device> devices;
    std::uint32_t read;  // what GetVolume gives
    int written;         // the one device SetVolume writes, -1 for none
};

class DeviceRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(DeviceRule, ReadsAndWritesOnlyTheFirstDeviceWithVolumeControl) {
    const RuleCase& c = GetParam();
    fakes::FakeSoundDevices table;
    // The fakes work on a copy, so c.devices keeps the volumes from before the write for the
    // comparison below.
    table.devices = c.devices;
    EXPECT_EQ(platform::GetVolume(table), c.read);
    for (const Device& d : table.devices) EXPECT_EQ(d.writes, 0) << "GetVolume wrote";

    // This level occurs nowhere in the table, so a write to any device changes its volume visibly.
    const std::uint32_t level = 0xBEEFBEEFu;
    platform::SetVolume(table, level);
    for (std::size_t i = 0; i < table.devices.size(); ++i) {
        // With written at -1 no index matches, and every device must be untouched.
        const bool target = static_cast<int>(i) == c.written;
        EXPECT_EQ(table.devices[i].writes, target ? 1 : 0) << "device " << i;
        EXPECT_EQ(table.devices[i].volume, target ? level : c.devices[i].volume) << "device " << i;
    }
}

// The case names become part of the test names, for which GoogleTest wants unique names of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceRule,
    ::testing::Values(
        RuleCase{"NoDevice", {}, 0, -1}, RuleCase{"OnlyDeviceWithout", {noVolume()}, 0, -1},
        RuleCase{"SecondHasVolume", {noVolume(), withVolume(0x80008000u)}, 0x80008000u, 1},
        RuleCase{"FailedQuerySkipped", {failingQuery(), withVolume(0x12345678u)}, 0x12345678u, 1},
        RuleCase{"AllQueriesFail", {failingQuery(), failingQuery()}, 0, -1},
        // The read failed on the device the rule chose: 0, and the next device is not
        // used instead, neither for reading nor for writing.
        RuleCase{"FailedReadGivesZero", {unreadable(), withVolume(0xFFFFFFFFu)}, 0, 0},
        RuleCase{"FirstOfSeveral", {withVolume(5), withVolume(7)}, 5, 0},
        RuleCase{"PastSkippedAndUnqueryable",
                 {noVolume(), failingQuery(), noVolume(), withVolume(0x0000FFFFu)},
                 0x0000FFFFu,
                 3}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(PackedVolume, LeftIsLowHalfRightIsHighHalf) {
    EXPECT_EQ(platform::packVolume(0x1234, 0xABCD), 0xABCD1234u);
    EXPECT_EQ(platform::leftLevel(0xABCD1234u), 0x1234);
    EXPECT_EQ(platform::rightLevel(0xABCD1234u), 0xABCD);
    EXPECT_EQ(platform::packVolume(32768, 32768), 32768u * 65537u);
}

TEST(ServerVolume, EndsAndMiddle) {
    EXPECT_EQ(platform::levelToServerVolume(0), 0u);
    EXPECT_EQ(platform::levelToServerVolume(65535), platform::kServerVolumeNorm);
    EXPECT_EQ(platform::serverVolumeToLevel(0), 0);
    EXPECT_EQ(platform::serverVolumeToLevel(platform::kServerVolumeNorm), 65535);
    // 50 % as the server counts it.
    EXPECT_EQ(platform::serverVolumeToLevel(32768), 32768);
    // The server has 65537 steps from 0 to its norm of 65536, one more than there are levels.
    // Level 32767 keeps its number, while 65535 already stands for 65536, so the scales part by
    // one step in between.
    EXPECT_EQ(platform::levelToServerVolume(32767), 32767u);
}

TEST(ServerVolume, AboveHundredPercentReadsAsFull) {
    EXPECT_EQ(platform::serverVolumeToLevel(platform::kServerVolumeNorm + 1), 65535);
    EXPECT_EQ(platform::serverVolumeToLevel(std::numeric_limits<std::uint32_t>::max()), 65535);
}

TEST(ServerVolume, EveryLevelRoundTripsExactlyAndInOrder) {
    std::uint32_t previous = 0;
    // The counter is wider than a level: a 16-bit one would wrap from 65535 to 0 and the loop
    // would not end.
    for (std::uint32_t level = 0; level <= 0xFFFFu; ++level) {
        const auto l = static_cast<std::uint16_t>(level);
        const std::uint32_t volume = platform::levelToServerVolume(l);
        ASSERT_EQ(platform::serverVolumeToLevel(volume), l) << "level " << level;
        // Level 0 has no predecessor; comparing its volume 0 with the initial 0 would fail.
        if (level > 0) {
            ASSERT_GT(volume, previous) << "level " << level;
        }
        previous = volume;
    }
}

struct MixerRange {
    long min, max;
};

class MixerScale : public ::testing::TestWithParam<MixerRange> {};

TEST_P(MixerScale, EndsMapToSilenceAndFullAndEveryValueRoundTrips) {
    const auto [min, max] = GetParam();
    EXPECT_EQ(platform::mixerValueToLevel(min, min, max), 0);
    EXPECT_EQ(platform::mixerValueToLevel(max, min, max), 65535);
    EXPECT_EQ(platform::levelToMixerValue(0, min, max), min);
    EXPECT_EQ(platform::levelToMixerValue(65535, min, max), max);
    // Each value needs a level of its own to come back unchanged, which works for up to 65536
    // values. The ranges from 0 to 65535 and from -65535 to 0 use up that limit.
    for (long v = min; v <= max; ++v) {
        ASSERT_EQ(platform::levelToMixerValue(platform::mixerValueToLevel(v, min, max), min, max),
                  v)
            << "value " << v;
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, MixerScale,
                         ::testing::Values(MixerRange{0, 1}, MixerRange{0, 31}, MixerRange{0, 255},
                                           MixerRange{-10239, 400}, MixerRange{0, 65535},
                                           MixerRange{-65535, 0}));

TEST(MixerScale, ValuesOutsideTheRangeAreClamped) {
    EXPECT_EQ(platform::mixerValueToLevel(-5, 0, 31), 0);
    EXPECT_EQ(platform::mixerValueToLevel(99, 0, 31), 65535);
}

// With min equal to max the span is zero and must not become a divisor. A reversed range such as 5
// to 2 counts as empty too and gives its min.
TEST(MixerScale, EmptyRangeReadsSilentAndWritesItsOnlyValue) {
    EXPECT_EQ(platform::mixerValueToLevel(3, 3, 3), 0);
    EXPECT_EQ(platform::levelToMixerValue(65535, 3, 3), 3);
    EXPECT_EQ(platform::levelToMixerValue(65535, 5, 2), 5);
}

// The span from the lowest to the highest long does not fit into a long, so max - min must not be
// computed in that type.
TEST(MixerScale, HugeRangesDoNotOverflow) {
    const long min = std::numeric_limits<long>::min();
    const long max = std::numeric_limits<long>::max();
    EXPECT_EQ(platform::mixerValueToLevel(min, min, max), 0);
    EXPECT_EQ(platform::mixerValueToLevel(max, min, max), 65535);
    EXPECT_EQ(platform::levelToMixerValue(0, min, max), min);
    EXPECT_EQ(platform::levelToMixerValue(65535, min, max), max);
    const long middle = platform::levelToMixerValue(32768, min, max);
    // Level 32768 lies half a step above the exact middle, 32767.5. With a 64-bit long this is
    // about 1.4e14 above zero, far below the bound of about 1.8e16.
    EXPECT_GT(middle, 0);
    EXPECT_LT(middle, max / 1000 * 2);
}

}  // namespace
