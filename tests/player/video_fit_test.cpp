#include "player/video_fit.h"

#include <gtest/gtest.h>

namespace {

using platform::DisplaySize;
using player::PictureSize;
using player::shownSize;

TEST(ShownSize, KeepsTheChosenSizeWhereItFitsAndScalesDownKeepingTheShapeWhereNot) {
    const PictureSize area{513, 395};
    struct Case {
        PictureSize natural;
        DisplaySize size;
        PictureSize shown;
    } cases[] = {
        {{64, 48}, DisplaySize::Default, {64, 48}},
        {{64, 48}, DisplaySize::Half, {32, 24}},
        {{64, 48}, DisplaySize::Double, {128, 96}},
        {{1, 1}, DisplaySize::Half, {1, 1}},
        // Exactly the area still fits as it is.
        {{513, 395}, DisplaySize::Default, {513, 395}},
        {{513, 395}, DisplaySize::Double, {513, 395}},
        // Too wide: the width fills the area, the height follows.
        {{1920, 1080}, DisplaySize::Default, {513, 289}},
        {{1920, 1080}, DisplaySize::Half, {513, 289}},
        {{1920, 1080}, DisplaySize::Double, {513, 289}},
        // Too tall: the other way round.
        {{400, 800}, DisplaySize::Default, {198, 395}},
        // Fits as it is, but not doubled.
        {{320, 240}, DisplaySize::Double, {513, 385}},
        // Too large only at its own size: half of it fits.
        {{640, 480}, DisplaySize::Default, {513, 385}},
        {{640, 480}, DisplaySize::Half, {320, 240}},
        // A sliver stays at least a pixel.
        {{10000, 2}, DisplaySize::Default, {513, 1}},
        // Full screen fills the area either way.
        {{64, 48}, DisplaySize::FullScreen, {513, 385}},
        {{1920, 1080}, DisplaySize::FullScreen, {513, 289}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.natural.width << "x" << c.natural.height << " at "
                                        << static_cast<int>(c.size));
        const PictureSize got = shownSize(c.natural, c.size, area);
        EXPECT_EQ(got.width, c.shown.width);
        EXPECT_EQ(got.height, c.shown.height);
    }
}

TEST(ShownSize, NothingWithoutAPictureOrAnArea) {
    EXPECT_TRUE(shownSize({}, DisplaySize::Default, {513, 395}).empty());
    EXPECT_TRUE(shownSize({64, 48}, DisplaySize::Default, {0, 395}).empty());
    EXPECT_TRUE(shownSize({64, 48}, DisplaySize::FullScreen, {513, 0}).empty());
}

}  // namespace
