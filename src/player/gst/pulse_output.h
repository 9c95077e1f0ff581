// The audio output on the sound server: the engine's audio sink base class, with a ring
// buffer of our own that writes straight into a stream of the server's client library.
//
// The engine's own pulse sink un-corks a fresh stream when it starts, before its first
// write, on a stream with no pre-buffer: the server reads the empty stream and drops the
// first samples that land behind its read position (a short sound lost its first 80 ms).
// It also opens a probe stream on the server to answer format questions, which ran the
// server's sink ahead. This output's stream stays corked until its buffer is full (see
// PulseStream), and its formats are answered from its template.
#pragma once

#include "player/gst/gst_handles.h"

namespace player::gst {

// A new output, not opened yet; it opens (reaches the server) in READY.
ElementPtr makePulseOutput();

}  // namespace player::gst
