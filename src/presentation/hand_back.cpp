#include "presentation/hand_back.h"

#include <cmath>

namespace presentation {
namespace {

// Into the picture the seek is to land on: more than the rounding of its timestamp.
constexpr double kIntoPictureS = 0.001;
// Time the switch may come early: the timer's and the position's jitter.
constexpr double kEarlyS = 0.002;
// The enlarged player's sound may go past the point by this much; more is heard twice.
constexpr double kLateS = 0.010;
// Too near the end to aim: the main player would have nothing left to show.
constexpr double kEndMarginS = 0.2;

}  // namespace

std::optional<double> handBackPoint(double position, double lead,
                                    std::optional<platform::PictureTime> shown, double duration) {
    double point = position + lead;
    if (shown && shown->length > 0 && shown->at <= point) {
        // A point on a start (within rounding) keeps that picture.
        const double pictures = std::ceil((point - shown->at) / shown->length - 1e-6);
        point = shown->at + pictures * shown->length + kIntoPictureS;
    }
    if (duration > 0 && point > duration - kEndMarginS) return std::nullopt;
    return point;
}

HandBackStep handBackStep(double point, double position,
                          std::optional<platform::PictureTime> shown) {
    // A picture after the point is up already: the main player's would be an earlier one.
    if (shown && shown->at > point) return {HandBackStep::Missed};
    // The enlarged player's sound went past the point: the main player's would repeat it.
    if (position > point + kLateS) return {HandBackStep::Missed};
    const double start = shown && shown->length > 0 ? point - kIntoPictureS : point;
    const double wait = start - position;
    if (wait <= kEarlyS) return {HandBackStep::Switch};
    return {HandBackStep::Wait, static_cast<int>(std::floor(wait * 1000))};
}

}  // namespace presentation
