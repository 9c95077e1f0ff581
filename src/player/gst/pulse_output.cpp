#include "player/gst/pulse_output.h"

#include <gst/audio/audio.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <new>
#include <string>
#include <utility>

#include "player/gst/pulse_stream.h"

namespace player::gst {

namespace {

constexpr const char* kClientName = "channel-player";

// The formats the server takes as they are; the engine converts any other to one of them.
constexpr const char* kFormats =
    "audio/x-raw, format = (string) { S16LE, S32LE, F32LE, S24_32LE, S24LE, U8 }, "
    "layout = (string) interleaved, rate = (int) [ 1, 384000 ], channels = (int) [ 1, 32 ]";

struct PlayerPulseRing {
    GstAudioRingBuffer parent;
    PulseStream stream;        // made in init, destroyed in finalize
    std::atomic<bool> failed;  // the server let the stream go: said once
};
struct PlayerPulseRingClass {
    GstAudioRingBufferClass parent_class;
};

struct PlayerPulseOutput {
    GstAudioBaseSink parent;
};
struct PlayerPulseOutputClass {
    GstAudioBaseSinkClass parent_class;
};

gpointer ringParentClass = nullptr;
gpointer outputParentClass = nullptr;

PlayerPulseRing* ringOf(GstAudioRingBuffer* buffer) {
    return reinterpret_cast<PlayerPulseRing*>(buffer);
}

GstElement* sinkOf(GstAudioRingBuffer* buffer) { return GST_ELEMENT(GST_OBJECT_PARENT(buffer)); }

bool sampleFormat(GstAudioFormat format, pa_sample_format_t& out) {
    constexpr std::array<std::pair<GstAudioFormat, pa_sample_format_t>, 6> kTable{{
        {GST_AUDIO_FORMAT_S16LE, PA_SAMPLE_S16LE},
        {GST_AUDIO_FORMAT_S32LE, PA_SAMPLE_S32LE},
        {GST_AUDIO_FORMAT_F32LE, PA_SAMPLE_FLOAT32LE},
        {GST_AUDIO_FORMAT_S24_32LE, PA_SAMPLE_S24_32LE},
        {GST_AUDIO_FORMAT_S24LE, PA_SAMPLE_S24LE},
        {GST_AUDIO_FORMAT_U8, PA_SAMPLE_U8},
    }};
    for (const auto& [gst, pulse] : kTable)
        if (gst == format) {
            out = pulse;
            return true;
        }
    return false;
}

pa_channel_position_t channelPosition(GstAudioChannelPosition position) {
    using G = GstAudioChannelPosition;
    constexpr std::array<std::pair<G, pa_channel_position_t>, 20> kTable{{
        {GST_AUDIO_CHANNEL_POSITION_MONO, PA_CHANNEL_POSITION_MONO},
        {GST_AUDIO_CHANNEL_POSITION_FRONT_LEFT, PA_CHANNEL_POSITION_FRONT_LEFT},
        {GST_AUDIO_CHANNEL_POSITION_FRONT_RIGHT, PA_CHANNEL_POSITION_FRONT_RIGHT},
        {GST_AUDIO_CHANNEL_POSITION_FRONT_CENTER, PA_CHANNEL_POSITION_FRONT_CENTER},
        {GST_AUDIO_CHANNEL_POSITION_LFE1, PA_CHANNEL_POSITION_LFE},
        {GST_AUDIO_CHANNEL_POSITION_LFE2, PA_CHANNEL_POSITION_LFE},
        {GST_AUDIO_CHANNEL_POSITION_REAR_LEFT, PA_CHANNEL_POSITION_REAR_LEFT},
        {GST_AUDIO_CHANNEL_POSITION_REAR_RIGHT, PA_CHANNEL_POSITION_REAR_RIGHT},
        {GST_AUDIO_CHANNEL_POSITION_REAR_CENTER, PA_CHANNEL_POSITION_REAR_CENTER},
        {GST_AUDIO_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER, PA_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER},
        {GST_AUDIO_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER,
         PA_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER},
        {GST_AUDIO_CHANNEL_POSITION_SIDE_LEFT, PA_CHANNEL_POSITION_SIDE_LEFT},
        {GST_AUDIO_CHANNEL_POSITION_SIDE_RIGHT, PA_CHANNEL_POSITION_SIDE_RIGHT},
        {GST_AUDIO_CHANNEL_POSITION_TOP_CENTER, PA_CHANNEL_POSITION_TOP_CENTER},
        {GST_AUDIO_CHANNEL_POSITION_TOP_FRONT_LEFT, PA_CHANNEL_POSITION_TOP_FRONT_LEFT},
        {GST_AUDIO_CHANNEL_POSITION_TOP_FRONT_RIGHT, PA_CHANNEL_POSITION_TOP_FRONT_RIGHT},
        {GST_AUDIO_CHANNEL_POSITION_TOP_FRONT_CENTER, PA_CHANNEL_POSITION_TOP_FRONT_CENTER},
        {GST_AUDIO_CHANNEL_POSITION_TOP_REAR_LEFT, PA_CHANNEL_POSITION_TOP_REAR_LEFT},
        {GST_AUDIO_CHANNEL_POSITION_TOP_REAR_RIGHT, PA_CHANNEL_POSITION_TOP_REAR_RIGHT},
        {GST_AUDIO_CHANNEL_POSITION_TOP_REAR_CENTER, PA_CHANNEL_POSITION_TOP_REAR_CENTER},
    }};
    for (const auto& [gst, pulse] : kTable)
        if (gst == position) return pulse;
    return PA_CHANNEL_POSITION_INVALID;
}

// The stream's channels as the engine placed them, or the server's default order.
pa_channel_map channelMap(const GstAudioInfo& info) {
    pa_channel_map map;
    pa_channel_map_init(&map);
    const int channels = GST_AUDIO_INFO_CHANNELS(&info);
    map.channels = static_cast<std::uint8_t>(channels);
    bool placed = !GST_AUDIO_INFO_IS_UNPOSITIONED(&info);
    for (int i = 0; placed && i < channels; ++i) {
        map.map[i] = channelPosition(info.position[i]);
        placed = map.map[i] != PA_CHANNEL_POSITION_INVALID;
    }
    if (!placed || !pa_channel_map_valid(&map))
        pa_channel_map_init_extend(&map, static_cast<unsigned>(channels), PA_CHANNEL_MAP_DEFAULT);
    return map;
}

// -- the ring buffer: its data goes straight to the stream, at its own sample offset

gboolean openDevice(GstAudioRingBuffer* buffer) {
    std::string error;
    ringOf(buffer)->failed = false;
    if (ringOf(buffer)->stream.open(kClientName, error)) return TRUE;
    GST_ELEMENT_ERROR(sinkOf(buffer), RESOURCE, OPEN_WRITE, ("Could not reach the sound server"),
                      ("%s", error.c_str()));
    return FALSE;
}

gboolean closeDevice(GstAudioRingBuffer* buffer) {
    ringOf(buffer)->stream.close();
    return TRUE;
}

gboolean acquire(GstAudioRingBuffer* buffer, GstAudioRingBufferSpec* layout) {
    pa_sample_spec format{};
    if (layout->type != GST_AUDIO_RING_BUFFER_FORMAT_TYPE_RAW ||
        !sampleFormat(GST_AUDIO_INFO_FORMAT(&layout->info), format.format))
        return FALSE;
    format.rate = static_cast<std::uint32_t>(GST_AUDIO_INFO_RATE(&layout->info));
    format.channels = static_cast<std::uint8_t>(GST_AUDIO_INFO_CHANNELS(&layout->info));
    PulseStream::Buffering buffering;
    buffering.segment = static_cast<std::uint32_t>(layout->segsize);
    buffering.total = static_cast<std::uint32_t>(layout->segsize * layout->segtotal);
    std::string error;
    if (!ringOf(buffer)->stream.connect(format, channelMap(layout->info), buffering, error)) {
        GST_ELEMENT_ERROR(sinkOf(buffer), RESOURCE, OPEN_WRITE,
                          ("Could not open a stream on the sound server"), ("%s", error.c_str()));
        return FALSE;
    }
    layout->segsize = static_cast<gint>(buffering.segment);
    layout->segtotal = std::max(1, static_cast<gint>(buffering.total / buffering.segment));
    // The new stream's time starts at 0 again.
    GstClock* clock = GST_AUDIO_BASE_SINK(sinkOf(buffer))->provided_clock;
    if (clock) gst_audio_clock_reset(GST_AUDIO_CLOCK(clock), 0);
    return TRUE;
}

gboolean release(GstAudioRingBuffer* buffer) {
    ringOf(buffer)->stream.disconnect();
    return TRUE;
}

gboolean start(GstAudioRingBuffer* buffer) {
    ringOf(buffer)->stream.play();
    return TRUE;
}

gboolean pause(GstAudioRingBuffer* buffer) {
    ringOf(buffer)->stream.pause();
    return TRUE;
}

gboolean stop(GstAudioRingBuffer* buffer) {
    ringOf(buffer)->stream.stop();
    return TRUE;
}

void clearAll(GstAudioRingBuffer* buffer) { ringOf(buffer)->stream.flush(); }

guint delay(GstAudioRingBuffer* buffer) {
    const std::uint64_t us = ringOf(buffer)->stream.latencyUs();
    return static_cast<guint>(gst_util_uint64_scale_int(us, GST_AUDIO_INFO_RATE(&buffer->spec.info),
                                                        static_cast<gint>(G_USEC_PER_SEC)));
}

// Writes the samples at their place in the stream. Played at one speed only: a changed
// rate would play its samples as they come. Returns fewer than given when paused or
// flushed; the sink gives the rest again.
guint commit(GstAudioRingBuffer* buffer, guint64* sample, guint8* data, gint inSamples, gint,
             gint*) {
    if (g_atomic_int_get(&buffer->state) != GST_AUDIO_RING_BUFFER_STATE_STARTED) {
        if (!g_atomic_int_get(&buffer->may_start) || !gst_audio_ring_buffer_start(buffer)) return 0;
    }
    const gint bpf = GST_AUDIO_INFO_BPF(&buffer->spec.info);
    if (bpf <= 0 || inSamples <= 0) return 0;
    PlayerPulseRing* ring = ringOf(buffer);
    const auto bytes = static_cast<std::size_t>(inSamples) * static_cast<std::size_t>(bpf);
    const std::optional<std::size_t> written =
        ring->stream.write(data, bytes, static_cast<std::int64_t>(*sample) * bpf);
    if (!written) {
        // Dropped rather than given back, so the sink does not spin on it until the
        // error stops the pipeline.
        if (!ring->failed.exchange(true))
            GST_ELEMENT_ERROR(sinkOf(buffer), RESOURCE, WRITE,
                              ("The sound server stopped the stream"), (nullptr));
        *sample += static_cast<guint64>(inSamples);
        return static_cast<guint>(inSamples);
    }
    const auto frames = static_cast<guint>(*written / static_cast<std::size_t>(bpf));
    *sample += frames;
    return frames;
}

void ringInit(GTypeInstance* instance, gpointer) {
    auto* ring = reinterpret_cast<PlayerPulseRing*>(instance);
    new (&ring->stream) PulseStream;
    new (&ring->failed) std::atomic<bool>(false);
}

void finalizeRing(GObject* object) {
    auto* ring = reinterpret_cast<PlayerPulseRing*>(object);
    ring->stream.~PulseStream();
    G_OBJECT_CLASS(ringParentClass)->finalize(object);
}

void ringClassInit(gpointer klass, gpointer) {
    ringParentClass = g_type_class_peek_parent(klass);
    G_OBJECT_CLASS(klass)->finalize = &finalizeRing;
    auto* ring = static_cast<GstAudioRingBufferClass*>(klass);
    ring->open_device = &openDevice;
    ring->close_device = &closeDevice;
    ring->acquire = &acquire;
    ring->release = &release;
    ring->start = &start;
    ring->resume = &start;
    ring->pause = &pause;
    ring->stop = &stop;
    ring->clear_all = &clearAll;
    ring->delay = &delay;
    ring->commit = &commit;
}

GType ringType() {
    static const GType type = g_type_register_static_simple(
        GST_TYPE_AUDIO_RING_BUFFER, "PlayerPulseRing", sizeof(PlayerPulseRingClass), &ringClassInit,
        sizeof(PlayerPulseRing), &ringInit, GTypeFlags{});
    return type;
}

// -- the sink

PulseStream* streamOf(GstBaseSink* sink) {
    GstAudioRingBuffer* buffer = GST_AUDIO_BASE_SINK(sink)->ringbuffer;
    return buffer ? &ringOf(buffer)->stream : nullptr;
}

GstAudioRingBuffer* createRingBuffer(GstAudioBaseSink*) {
    return GST_AUDIO_RING_BUFFER(g_object_new(ringType(), nullptr));
}

// Where the server's playing stands: the sink's own clock.
GstClockTime playedTime(GstClock*, gpointer sink) {
    PulseStream* stream = streamOf(GST_BASE_SINK(sink));
    const std::optional<std::uint64_t> us = stream ? stream->playedUs() : std::nullopt;
    return us ? *us * GST_USECOND : GST_CLOCK_TIME_NONE;
}

// A held stream that ends, or comes to a gap, before its buffer is full starts with
// what it has: the sink's clock runs only once it plays.
GstFlowReturn waitEvent(GstBaseSink* sink, GstEvent* event) {
    const GstEventType type = GST_EVENT_TYPE(event);
    if (type == GST_EVENT_EOS || type == GST_EVENT_GAP)
        if (PulseStream* stream = streamOf(sink)) stream->startHeld();
    return GST_BASE_SINK_CLASS(outputParentClass)->wait_event(sink, event);
}

// While a stream is open, only its own format: the next file of a queue, handed over
// without a stop, is converted to it by the engine. A new format would drain the stream and
// open another, held until its buffer is full: 60-80 ms of silence between two files.
// Stopped, the stream is let go, and the next file opens one in its own format.
GstCaps* outputCaps(GstBaseSink* sink, GstCaps* filter) {
    GstAudioBaseSink* base = GST_AUDIO_BASE_SINK(sink);
    GstCaps* caps = nullptr;
    GST_OBJECT_LOCK(sink);
    if (GstAudioRingBuffer* ring = base->ringbuffer) {
        GST_OBJECT_LOCK(ring);
        if (ring->acquired && ring->spec.caps) caps = gst_caps_copy(ring->spec.caps);
        GST_OBJECT_UNLOCK(ring);
    }
    GST_OBJECT_UNLOCK(sink);
    if (!caps) caps = gst_pad_get_pad_template_caps(GST_BASE_SINK_PAD(sink));
    if (!filter) return caps;
    GstCaps* both = gst_caps_intersect_full(filter, caps, GST_CAPS_INTERSECT_FIRST);
    gst_caps_unref(caps);
    return both;
}

gboolean unlock(GstBaseSink* sink) {
    if (PulseStream* stream = streamOf(sink)) stream->interrupt(true);
    const auto parent = GST_BASE_SINK_CLASS(outputParentClass)->unlock;
    return parent ? parent(sink) : TRUE;
}

gboolean unlockStop(GstBaseSink* sink) {
    if (PulseStream* stream = streamOf(sink)) stream->interrupt(false);
    const auto parent = GST_BASE_SINK_CLASS(outputParentClass)->unlock_stop;
    return parent ? parent(sink) : TRUE;
}

void outputInit(GTypeInstance* instance, gpointer) {
    auto* base = reinterpret_cast<GstAudioBaseSink*>(instance);
    if (base->provided_clock) gst_object_unref(base->provided_clock);
    base->provided_clock = gst_audio_clock_new("PlayerPulseClock", &playedTime, base, nullptr);
}

void disposeOutput(GObject* object) {
    GstAudioBaseSink* base = GST_AUDIO_BASE_SINK(object);
    if (base->provided_clock) gst_audio_clock_invalidate(GST_AUDIO_CLOCK(base->provided_clock));
    G_OBJECT_CLASS(outputParentClass)->dispose(object);
}

void outputClassInit(gpointer klass, gpointer) {
    outputParentClass = g_type_class_peek_parent(klass);
    G_OBJECT_CLASS(klass)->dispose = &disposeOutput;
    GstElementClass* element = GST_ELEMENT_CLASS(klass);
    gst_element_class_set_static_metadata(element, "Sound server output", "Sink/Audio",
                                          "Plays to the default sound server sink",
                                          "channel-player");
    GstCaps* caps = gst_caps_from_string(kFormats);
    gst_element_class_add_pad_template(
        element, gst_pad_template_new("sink", GST_PAD_SINK, GST_PAD_ALWAYS, caps));
    gst_caps_unref(caps);
    GstBaseSinkClass* base = GST_BASE_SINK_CLASS(klass);
    base->wait_event = &waitEvent;
    base->get_caps = &outputCaps;
    base->unlock = &unlock;
    base->unlock_stop = &unlockStop;
    static_cast<GstAudioBaseSinkClass*>(klass)->create_ringbuffer = &createRingBuffer;
}

GType outputType() {
    static const GType type = g_type_register_static_simple(
        GST_TYPE_AUDIO_BASE_SINK, "PlayerPulseOutput", sizeof(PlayerPulseOutputClass),
        &outputClassInit, sizeof(PlayerPulseOutput), &outputInit, GTypeFlags{});
    return type;
}

}  // namespace

ElementPtr makePulseOutput() {
    auto* sink = static_cast<GstElement*>(g_object_new(outputType(), nullptr));
    return ElementPtr(sink ? GST_ELEMENT(gst_object_ref_sink(sink)) : nullptr);
}

}  // namespace player::gst
