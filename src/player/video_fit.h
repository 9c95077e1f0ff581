// Where a picture goes at each display size: plain arithmetic shared by the surface that
// paints it and the engine that scales it, so both agree on the size shown.
#pragma once

#include "platform/media_player.h"

namespace player {

struct PictureSize {
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(PictureSize, PictureSize) = default;
    bool empty() const { return width <= 0 || height <= 0; }
};

// The size a picture of `natural` (square) pixels is shown at in `area`. Default is its
// own size, scaled down keeping its aspect ratio where that would not fit; Half and
// Double are half and twice Default's size, Double centred and cut by the area (a zoom
// into the middle). FullScreen fills `area` (the screen) as far as the aspect ratio
// allows. Empty when either size is.
PictureSize shownSize(PictureSize natural, platform::DisplaySize size, PictureSize area);

}  // namespace player
