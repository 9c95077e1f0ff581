// The engine loads a decoder's plugin the first time a file needs it, as that file starts:
// the libav decoders take some 60 ms to load. In a queue that is inside the switch to the
// next file, which has only the pictures queued at the outputs before the last of the file
// before is due (three: 60 ms at 50 a second), so the next file's first sound and pictures
// came late. The plugins are loaded ahead instead, on the pool, while the file before plays.
#pragma once

#include <string>

namespace player::gst {

// Pool thread: finds the streams of the file at `uri` without decoding them, and loads the
// plugins of the decoders the engine would choose for them. Bounded by a time-out of its
// own, except where the file system stops answering.
void warmDecoders(const std::string& uri);

}  // namespace player::gst
