#include "player/gst/audio_sink.h"

#include <gst/audio/gstaudiobasesink.h>
#include <gst/audio/gstaudioringbuffer.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace player::gst {

namespace {

constexpr const char* kPulseSink = "GstPulseSink";
constexpr const char* kPulseRingBuffer = "GstPulseRingBuffer";

// The pulse ring buffer's own functions, called from ours.
struct Originals {
    gboolean (*acquire)(GstAudioRingBuffer*, GstAudioRingBufferSpec*) = nullptr;
    gboolean (*release)(GstAudioRingBuffer*) = nullptr;
    gboolean (*start)(GstAudioRingBuffer*) = nullptr;
    gboolean (*pause)(GstAudioRingBuffer*) = nullptr;
    gboolean (*resume)(GstAudioRingBuffer*) = nullptr;
    gboolean (*stop)(GstAudioRingBuffer*) = nullptr;
    guint (*commit)(GstAudioRingBuffer*, guint64*, guint8*, gint, gint, gint*) = nullptr;
};
Originals originals;

// What the pulse ring buffer keeps to itself, followed from outside: whether its writer
// stands paused (after a pause or stop, until its start), whether its stream is fresh
// (made and still corked, nothing started yet), and whether its start is held back
// until the stream holds its first data.
struct StreamState {
    std::atomic<bool> paused{false};
    std::atomic<bool> fresh{false};
    std::atomic<bool> holding{false};
};

GQuark stateQuark() {
    static const GQuark quark = g_quark_from_static_string("player-stream-state");
    return quark;
}

StreamState& stateOf(GstAudioRingBuffer* buffer) {
    auto* state = static_cast<StreamState*>(g_object_get_qdata(G_OBJECT(buffer), stateQuark()));
    if (!state) {
        // Made on the streaming or the state-change thread, never two. Not under the
        // object's lock: the ring buffer holds it while it calls some of these.
        static std::mutex made;
        std::lock_guard lock(made);
        state = static_cast<StreamState*>(g_object_get_qdata(G_OBJECT(buffer), stateQuark()));
        if (!state) {
            state = new StreamState;  // owned by the ring buffer, freed with it
            g_object_set_qdata_full(G_OBJECT(buffer), stateQuark(), state,
                                    [](gpointer p) { delete static_cast<StreamState*>(p); });
        }
    }
    return *state;
}

gboolean onAcquire(GstAudioRingBuffer* buffer, GstAudioRingBufferSpec* format) {
    const gboolean ok = originals.acquire(buffer, format);
    stateOf(buffer).fresh = ok != FALSE;
    return ok;
}

// A stream let go of while its writer stands paused would leave the next stream's
// writer paused too, and only the un-corking start clears that: clear it here, on the
// old stream, which goes right after.
gboolean onRelease(GstAudioRingBuffer* buffer) {
    StreamState& state = stateOf(buffer);
    state.fresh = false;
    state.holding = false;
    if (state.paused.exchange(false)) originals.start(buffer);
    return originals.release(buffer);
}

// Starts the stream that was held: it un-corks.
void release(GstAudioRingBuffer* buffer, StreamState& state) {
    if (!state.holding.exchange(false)) return;
    state.paused = false;
    originals.start(buffer);
}

gboolean onStart(GstAudioRingBuffer* buffer) {
    StreamState& state = stateOf(buffer);
    if (state.fresh.exchange(false) && !state.paused) {
        state.holding = true;  // the first write starts it
        return TRUE;
    }
    state.paused = false;
    return originals.start(buffer);
}

// A held stream takes its first write corked, as much as surely fits in its buffer (its
// buffer less one segment: a write never waits there for room that only playing would
// make), and starts right after it. Holding on to more went wrong: with a recorder at a
// large latency, the server then lost part of the start after all.
guint onCommit(GstAudioRingBuffer* buffer, guint64* sample, guint8* data, gint inSamples,
               gint outSamples, gint* accum) {
    StreamState& state = stateOf(buffer);
    if (!state.holding) return originals.commit(buffer, sample, data, inSamples, outSamples, accum);
    const gint bpf = GST_AUDIO_INFO_BPF(&buffer->spec.info);
    const gint room = bpf > 0 ? (buffer->spec.segtotal - 1) * (buffer->spec.segsize / bpf) : 0;
    if (inSamples != outSamples || inSamples <= 0 || room <= 0) {
        release(buffer, state);  // trick modes and odd sizes as the sink does them
        return originals.commit(buffer, sample, data, inSamples, outSamples, accum);
    }
    const gint first = std::min(inSamples, room);
    const guint written = originals.commit(buffer, sample, data, first, first, accum);
    if (static_cast<gint>(written) < first) return written;  // paused or stopped meanwhile
    release(buffer, state);
    if (first == inSamples) return written;
    return written + originals.commit(buffer, sample, data + static_cast<gsize>(first) * bpf,
                                      inSamples - first, outSamples - first, accum);
}

// A stream that ends, or pauses for a gap, before its first write starts all the same.
void onSinkEvent(GstElement* sink, GstEvent* event) {
    const GstEventType type = GST_EVENT_TYPE(event);
    if (type != GST_EVENT_EOS && type != GST_EVENT_GAP) return;
    GST_OBJECT_LOCK(sink);
    GstAudioRingBuffer* buffer = GST_AUDIO_BASE_SINK(sink)->ringbuffer;
    if (buffer) gst_object_ref(buffer);
    GST_OBJECT_UNLOCK(sink);
    if (!buffer) return;
    if (g_object_get_qdata(G_OBJECT(buffer), stateQuark())) release(buffer, stateOf(buffer));
    gst_object_unref(buffer);
}

// The sink answers a question about formats before its stream exists by opening a probe
// stream on the server, with a latency of its own far above ours: the server's sink then
// runs that much ahead and the next stream's first samples land behind it. Raw sound is
// all this player sends, and the server converts any of it: answer from the template.
bool answerFormats(GstElement* sink, GstPad* pad, GstQuery* query) {
    GST_OBJECT_LOCK(sink);
    GstAudioRingBuffer* buffer = GST_AUDIO_BASE_SINK(sink)->ringbuffer;
    const bool open = buffer && gst_audio_ring_buffer_is_acquired(buffer);
    GST_OBJECT_UNLOCK(sink);
    if (open) return false;  // asked of the stream itself, no probe
    GstCaps* templ = gst_pad_get_pad_template_caps(pad);
    GstCaps* rawOnly = gst_caps_from_string("audio/x-raw");
    GstCaps* raw = gst_caps_intersect(templ, rawOnly);
    gst_caps_unref(rawOnly);
    gst_caps_unref(templ);
    if (GST_QUERY_TYPE(query) == GST_QUERY_CAPS) {
        GstCaps* filter = nullptr;
        gst_query_parse_caps(query, &filter);
        GstCaps* result = filter ? gst_caps_intersect_full(filter, raw, GST_CAPS_INTERSECT_FIRST)
                                 : gst_caps_ref(raw);
        gst_query_set_caps_result(query, result);
        gst_caps_unref(result);
    } else {
        GstCaps* caps = nullptr;
        gst_query_parse_accept_caps(query, &caps);
        gst_query_set_accept_caps_result(query, caps && gst_caps_is_subset(caps, raw));
    }
    gst_caps_unref(raw);
    return true;
}

GstPadProbeReturn onSinkPad(GstPad* pad, GstPadProbeInfo* info, gpointer) {
    GstElement* sink = GST_ELEMENT(gst_pad_get_parent(pad));
    if (!sink) return GST_PAD_PROBE_OK;
    GstPadProbeReturn ret = GST_PAD_PROBE_OK;
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
        onSinkEvent(sink, GST_PAD_PROBE_INFO_EVENT(info));
    } else if (GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info)) {
        const GstQueryType type = GST_QUERY_TYPE(query);
        if ((type == GST_QUERY_CAPS || type == GST_QUERY_ACCEPT_CAPS) &&
            answerFormats(sink, pad, query))
            ret = GST_PAD_PROBE_HANDLED;
    }
    gst_object_unref(sink);
    return ret;
}

gboolean onPause(GstAudioRingBuffer* buffer) {
    StreamState& state = stateOf(buffer);
    state.holding = false;
    state.paused = true;
    return originals.pause(buffer);
}

gboolean onResume(GstAudioRingBuffer* buffer) {
    stateOf(buffer).paused = false;
    return originals.resume(buffer);
}

gboolean onStop(GstAudioRingBuffer* buffer) {
    StreamState& state = stateOf(buffer);
    state.holding = false;
    state.paused = true;
    return originals.stop(buffer);
}

void wrapPulseRingBuffer(GType type) {
    auto* klass = static_cast<GstAudioRingBufferClass*>(g_type_class_ref(type));  // kept
    if (!klass->acquire || !klass->release || !klass->start || !klass->pause || !klass->resume ||
        !klass->stop || !klass->commit)
        return;
    originals = {klass->acquire, klass->release, klass->start, klass->pause,
                 klass->resume,  klass->stop,    klass->commit};
    klass->acquire = &onAcquire;
    klass->release = &onRelease;
    klass->start = &onStart;
    klass->pause = &onPause;
    klass->resume = &onResume;
    klass->stop = &onStop;
    klass->commit = &onCommit;
}

}  // namespace

void holdStartUntilFirstData(GstElement* audioSink) {
    if (!audioSink || std::strcmp(G_OBJECT_TYPE_NAME(audioSink), kPulseSink) != 0) return;
    // The type is there once a pulsesink has been taken to READY.
    const GType type = g_type_from_name(kPulseRingBuffer);
    if (type == 0) return;
    static std::once_flag once;
    std::call_once(once, [type] { wrapPulseRingBuffer(type); });
    if (!originals.commit) return;
    GstPad* pad = gst_element_get_static_pad(audioSink, "sink");
    if (!pad) return;
    gst_pad_add_probe(pad,
                      static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM |
                                                   GST_PAD_PROBE_TYPE_QUERY_DOWNSTREAM),
                      &onSinkPad, nullptr, nullptr);
    gst_object_unref(pad);
}

}  // namespace player::gst
