#pragma once

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "player/gapless_hand_over.h"
#include "player/gst/seek_clip.h"

namespace player::gst {

class GstMediaPlayer;
class Pipeline;

// What the engine's callbacks reach. The player is let go of (under the lock) before a
// pipeline is given up, so no callback of an old pipeline touches a player gone since.
struct Hooks {
    std::mutex mutex;
    GstMediaPlayer* player = nullptr;
    Pipeline* pipeline = nullptr;
    // The generation of what the pipeline runs now; set by its worker once the streaming
    // threads of what ran before have stopped.
    std::atomic<std::uint64_t> generation{0};
    // The seek the pictures from now on belong to. A picture made after the seek is sent
    // but before its flush has passed the video output is from before it: the flush, as
    // the video output's pad sees it in order with the pictures, sets this to
    // `seekSending`; the worker sets it too once the seek returns, for one that flushed
    // nothing.
    std::atomic<std::uint64_t> seek{0};
    std::atomic<std::uint64_t> seekSending{0};
    std::atomic<bool> programStream{false};
    std::atomic<bool> nextProgramStream{false};
    // When the source last handed on part of the file (steady milliseconds).
    std::atomic<std::int64_t> lastReadMs{0};
    // What the sound output's pad has seen, in order with its samples (onSound).
    struct SoundJoin {
        // Set under its lock: the engine's threads, which may be threads of an earlier
        // pipeline handed on through GLib's queues, see the first values through it.
        SoundJoin() {
            std::lock_guard lock(mutex);
            gst_segment_init(&segment, GST_FORMAT_TIME);
        }
        std::mutex mutex;
        GstSegment segment;
        GstClockTime end = GST_CLOCK_TIME_NONE;  // running time after the last samples
        bool goesOn = false;                     // another file's stream began without a flush
    } sound;
    SeekClip clip;
    GaplessHandOver gapless;

    static GstBusSyncReply onBusSync(GstBus* bus, GstMessage* message, gpointer self);
    static GstFlowReturn onNewPreroll(GstAppSink* sink, gpointer self);
    static GstFlowReturn onNewSample(GstAppSink* sink, gpointer self);
    static void onElementSetup(GstElement* playbin, GstElement* element, gpointer self);
    static void onAboutToFinish(GstElement* playbin, gpointer self);
    static void onSourceSetup(GstElement* playbin, GstElement* source, gpointer self);
    static GstPadProbeReturn onSourceData(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    static GstPadProbeReturn onSinkEvent(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    static GstPadProbeReturn onPictureFlush(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    static void onOutputPad(GstElement* outputs, GstPad* pad, gpointer self);
    static GstPadProbeReturn onOutputEvent(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    static GstPadProbeReturn onSound(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    void takeFrame(GstSample* sample);
};

}  // namespace player::gst
