#include "player/video_fit.h"

#include <gtest/gtest.h>

namespace {

using platform::DisplaySize;
using player::PictureSize;
using player::shownSize;

// Default is the picture's own size, fitted into the area where larger; Half and Double
// are measured from it, so none of the four equals another for a picture smaller than
// twice the area.
TEST(ShownSize, DefaultFitsTheAreaAndHalfAndDoubleFollowFromIt) {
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
        // Exactly the area still fits as it is; doubled it goes past the area (cut there).
        {{513, 395}, DisplaySize::Default, {513, 395}},
        {{513, 395}, DisplaySize::Double, {1026, 790}},
        // Fits as it is, doubled it goes past the area.
        {{352, 288}, DisplaySize::Default, {352, 288}},
        {{352, 288}, DisplaySize::Half, {176, 144}},
        {{352, 288}, DisplaySize::Double, {704, 576}},
        {{320, 240}, DisplaySize::Double, {640, 480}},
        // Too wide: the width fills the area, the height follows; the others from that.
        {{1280, 720}, DisplaySize::Default, {513, 289}},
        {{1280, 720}, DisplaySize::Half, {256, 144}},
        {{1280, 720}, DisplaySize::Double, {1026, 578}},
        {{1920, 1080}, DisplaySize::Default, {513, 289}},
        // Too tall: the other way round.
        {{400, 800}, DisplaySize::Default, {198, 395}},
        {{400, 800}, DisplaySize::Double, {396, 790}},
        // Too large only at its own size: fitted, then halved.
        {{640, 480}, DisplaySize::Default, {513, 385}},
        {{640, 480}, DisplaySize::Half, {256, 192}},
        {{640, 480}, DisplaySize::Double, {1026, 770}},
        // A sliver stays at least a pixel.
        {{10000, 2}, DisplaySize::Default, {513, 1}},
        {{10000, 2}, DisplaySize::Half, {256, 1}},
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

// Below twice the area in either direction, the four sizes differ.
TEST(ShownSize, EachSizeShowsSomethingOfItsOwn) {
    const PictureSize area{513, 395}, screen{1024, 768};
    for (const PictureSize natural : {PictureSize{352, 288}, PictureSize{640, 480},
                                      PictureSize{1280, 720}, PictureSize{1000, 780}}) {
        SCOPED_TRACE(testing::Message() << natural.width << "x" << natural.height);
        const PictureSize half = shownSize(natural, DisplaySize::Half, area);
        const PictureSize deflt = shownSize(natural, DisplaySize::Default, area);
        const PictureSize dbl = shownSize(natural, DisplaySize::Double, area);
        const PictureSize full = shownSize(natural, DisplaySize::FullScreen, screen);
        EXPECT_LT(half.width, deflt.width);
        EXPECT_LT(deflt.width, dbl.width);
        EXPECT_NE(full, deflt);
        EXPECT_NE(full, dbl);
    }
}

TEST(ShownSize, NothingWithoutAPictureOrAnArea) {
    EXPECT_TRUE(shownSize({}, DisplaySize::Default, {513, 395}).empty());
    EXPECT_TRUE(shownSize({64, 48}, DisplaySize::Default, {0, 395}).empty());
    EXPECT_TRUE(shownSize({64, 48}, DisplaySize::FullScreen, {513, 0}).empty());
}

}  // namespace
