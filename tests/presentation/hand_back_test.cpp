#include "presentation/hand_back.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using platform::PictureTime;
using presentation::HandBackStep;

TEST(HandBackPoint, AheadByTheLeadOnAPictureStart) {
    struct Case {
        const char* what;
        double position;
        std::optional<PictureTime> shown;
        double duration;
        std::optional<double> point;
    };
    const Case cases[] = {
        {"no pictures: the lead alone", 3.0, std::nullopt, 0, 3.25},
        {"no picture length", 3.0, PictureTime{2.98, 0}, 0, 3.25},
        {"25 a second: the next start, a millisecond in", 3.0, PictureTime{2.96, 0.04}, 0, 3.281},
        {"a lead ending on a start keeps it", 3.03, PictureTime{3.0, 0.04}, 0, 3.281},
        {"a picture from after the position", 3.0, PictureTime{3.5, 0.04}, 0, 3.25},
        {"well before the end", 3.0, std::nullopt, 10, 3.25},
        {"too near the end", 9.6, std::nullopt, 10, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<double> point = presentation::handBackPoint(
            c.position, presentation::kHandBackLeadS, c.shown, c.duration);
        ASSERT_EQ(point.has_value(), c.point.has_value());
        if (point) {
            EXPECT_NEAR(*point, *c.point, 1e-9);
        }
    }
}

TEST(HandBackStep, SwitchesAtThePointAndNeverAfterAPictureBeyondIt) {
    struct Case {
        const char* what;
        double position;
        std::optional<PictureTime> shown;
        HandBackStep::Kind kind;
        int waitMs;
    };
    // Made ready at 5.001, a millisecond into the picture due at 5.0.
    const Case cases[] = {
        {"well before", 4.8, PictureTime{4.76, 0.04}, HandBackStep::Wait, 199},
        {"just before the picture start", 4.9985, PictureTime{4.96, 0.04}, HandBackStep::Switch, 0},
        {"its picture shown early", 4.995, PictureTime{5.0, 0.04}, HandBackStep::Wait, 5},
        {"the next picture up", 4.99, PictureTime{5.04, 0.04}, HandBackStep::Missed, 0},
        {"the sound well past the point", 5.02, PictureTime{5.0, 0.04}, HandBackStep::Missed, 0},
        {"no pictures, before", 4.5, std::nullopt, HandBackStep::Wait, 501},
        {"no pictures, at", 5.0, std::nullopt, HandBackStep::Switch, 0},
        {"no pictures, a little late", 5.008, std::nullopt, HandBackStep::Switch, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HandBackStep step = presentation::handBackStep(5.001, c.position, c.shown);
        EXPECT_EQ(step.kind, c.kind);
        if (c.kind == HandBackStep::Wait) {
            EXPECT_NEAR(step.waitMs, c.waitMs, 1);
        }
    }
}

}  // namespace
