#pragma once

#include <gst/gst.h>

namespace player::gst {

// A fresh PulseAudio stream made by the engine's pulsesink starts playing as soon as the
// sink starts, before its first data is written; the server then reads the empty stream
// and drops the first samples that arrive behind its read position. This keeps every
// such stream corked until its first write is in (or its sound ends, or a gap comes)
// and only then starts it. It also answers the sink's format questions itself
// before a stream exists, which the sink did with a probe stream of a far larger
// latency that ran the server's sink ahead. Any other sink is left as it is. Safe to
// call for every sink made, once it has been in READY.
void holdStartUntilFirstData(GstElement* audioSink);

}  // namespace player::gst
