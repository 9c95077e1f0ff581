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
    // The other sizes are measured from Default, so each shows something of its own even
    // for a picture that had to be fitted.
    const PictureSize fitted = natural.width <= area.width && natural.height <= area.height
                                   ? natural
                                   : scaledInto(natural, area);
    switch (size) {
        case platform::DisplaySize::Half:
            return {std::max(1, fitted.width / 2), std::max(1, fitted.height / 2)};
        case platform::DisplaySize::Double:
            return {fitted.width * 2, fitted.height * 2};
        default:
            return fitted;
    }
}

}  // namespace player
