#include "player/video_fit.h"

#include <algorithm>
#include <cstdint>

namespace player {

namespace {

// `natural` scaled to touch `area` on one side and fit inside it on the other.
PictureSize scaledInto(PictureSize natural, PictureSize area) {
    const auto nw = static_cast<std::int64_t>(natural.width);
    const auto nh = static_cast<std::int64_t>(natural.height);
    const auto aw = static_cast<std::int64_t>(area.width);
    const auto ah = static_cast<std::int64_t>(area.height);
    // Rounded to the nearest pixel, never past the area.
    if (nw * ah <= aw * nh)
        return {static_cast<int>(std::clamp<std::int64_t>((nw * ah * 2 + nh) / (2 * nh), 1, aw)),
                area.height};
    return {area.width,
            static_cast<int>(std::clamp<std::int64_t>((nh * aw * 2 + nw) / (2 * nw), 1, ah))};
}

}  // namespace

PictureSize shownSize(PictureSize natural, platform::DisplaySize size, PictureSize area) {
    if (natural.empty() || area.empty()) return {};
    if (size == platform::DisplaySize::FullScreen) return scaledInto(natural, area);
    PictureSize wanted = natural;
    if (size == platform::DisplaySize::Half)
        wanted = {std::max(1, natural.width / 2), std::max(1, natural.height / 2)};
    else if (size == platform::DisplaySize::Double)
        wanted = {natural.width * 2, natural.height * 2};
    if (wanted.width <= area.width && wanted.height <= area.height) return wanted;
    return scaledInto(natural, area);
}

}  // namespace player
