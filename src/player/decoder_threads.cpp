#include "player/decoder_threads.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace {

// One decoder thread's share: 1080p at 30 a second. Measured on one core, 1080p60 H.264
// decodes at some 150 pictures a second, so the share leaves the scaling on the same thread
// and a slower machine room.
constexpr double kPixelsPerThread = 1920.0 * 1088.0 * 30.0;
constexpr int kMostThreads = 16;

}  // namespace

int decoderThreadsFor(int width, int height, int fpsNum, int fpsDen, unsigned cores) {
    const double fps = fpsNum > 0 && fpsDen > 0 ? static_cast<double>(fpsNum) / fpsDen : 30.0;
    const double rate = std::max(width, 0) * static_cast<double>(std::max(height, 0)) * fps;
    const double wanted = std::ceil(rate / kPixelsPerThread);
    const int most = static_cast<int>(std::clamp(cores, 1u, static_cast<unsigned>(kMostThreads)));
    return std::clamp(static_cast<int>(std::min(wanted, static_cast<double>(kMostThreads))), 1,
                      most);
}

}  // namespace player
