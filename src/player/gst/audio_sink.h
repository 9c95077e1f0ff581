#pragma once

#include <gst/gst.h>

namespace player::gst {

// A fresh PulseAudio stream made by the engine's pulsesink starts playing as soon as the
// sink starts, before its first data is written; the server then reads the empty stream
// and drops the first samples that arrive behind its read position (up to the stream's
// whole buffer). This makes every such stream wait, corked, until its first data is in:
// the sink's own writer un-corks it once its buffer is full, at the end of the stream or
// at a gap. Any other sink is left as it is. Safe to call for every sink made.
void holdStartUntilFirstData(GstElement* audioSink);

}  // namespace player::gst
