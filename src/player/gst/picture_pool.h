// The pictures at the size shown, each in a mapping of its own. From the allocator's heaps,
// a player's pictures (a few hundred kB each at the default size) stayed resident as holes
// once it let go of them, as the main player does behind the enlarged window; and with no
// bound, as many were made as the queue ahead of the sink would hold.
#pragma once

#include <gst/gst.h>

namespace player::gst {

// The most pictures of one stream alive at once: the one shown, the next on its way (at
// the sink, waiting for its time, or waiting for the window's thread) and one being
// scaled. The one after waits until the window's thread lets go of the one it showed; at
// 1080p30 on two cores every picture still reaches the screen.
inline constexpr guint kPicturesInFlight = 3;

// A pool whose buffers are each an anonymous mapping of the size set in its config,
// unmapped when the buffer is freed.
GstBufferPool* newPicturePool();

// A probe for the application sink's pad: answers the allocation query with a picture
// pool for the caps asked about, so that the converter ahead writes into it.
GstPadProbeReturn offerPicturePool(GstPad* pad, GstPadProbeInfo* info, gpointer);

}  // namespace player::gst
