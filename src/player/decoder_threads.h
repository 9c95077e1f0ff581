// How many threads a video decoder gets for a stream: one is enough up to 1080p30 with
// room to spare and holds the fewest pictures; larger or faster streams get a thread for
// each such share of pixels a second, so a 4K file still plays in time.
#pragma once

namespace player {

// `fpsNum`/`fpsDen` as the stream states it; 0/1 (a variable rate) or a missing rate counts
// as 30 a second. At least 1, at most `cores` (and at most 16).
int decoderThreadsFor(int width, int height, int fpsNum, int fpsDen, unsigned cores);

}  // namespace player
