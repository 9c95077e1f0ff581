// The engine's WAV parser, set up for recordings longer than its header's sizes tell.
#pragma once

// Opaque here, so that the player's own header need not include the engine.
typedef struct _GstElement GstElement;

namespace player::gst {

// Called for each element the engine sets up. Past 4 GiB a WAV header's sizes have
// overflowed, and the parser believed them: it took the rest of the file for chunks and,
// over silence, stepped through it 8 bytes a read (a quarter of an hour of a core for
// ten hours, all the while nothing played). Where the sizes cannot describe the file
// (player/wav_sizes.h) the parser plays the sound to the end of the file instead, and its
// length is answered for it: the parser tells none in that mode.
void setUpWavParser(GstElement* element);

}  // namespace player::gst
