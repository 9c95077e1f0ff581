// Starting the engine once a run (its decoders' ranks, where its log lines go), and the
// decoders' settings as the engine sets them up.
#pragma once

// Opaque here, so that the player's own header need not include the engine.
typedef struct _GstElement GstElement;

namespace player::gst {

// Starts the engine; later calls do nothing. Call before the first player.
void initEngine(int* argc, char*** argv);

// Called for each element the engine sets up: a general codec library's video decoder
// (and the VP8/VP9 library's) runs a thread per core, each holding pictures of its own (1080p H.264
// on 16 threads: some 250 MB, on two some 20 MB more than on one). It gets the threads its stream's
// size and rate need (player/decoder_threads.h), set when the stream's caps arrive.
void limitDecoderThreads(GstElement* element);

// Called for each element the engine sets up: the small MPEG video decoder holds back the
// file's last pictures until the stream says its sequence has ended, which few files do
// (the last 80 ms of every MPEG-1 clip never reached the screen). Its end is said for it.
void finishMpegPictures(GstElement* element);

}  // namespace player::gst
