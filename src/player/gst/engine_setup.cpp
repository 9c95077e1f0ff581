#include "player/gst/engine_setup.h"

#include <gst/gst.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "player/decoder_threads.h"
#include "player/log_throttle.h"

namespace player::gst {

namespace {

constexpr int kMallocArenas = 2;
// Blocks from here up get mappings of their own: at 1 MB the decoder's colour planes and
// tables (128 kB to 1 MB at 1080p) and the larger compressed pictures filled the heaps
// between smaller blocks, and the room they left stayed resident (1080p at Triple Size:
// 10 MB more; after 500 file switches 125 MB against 113 MB).
constexpr int kOwnMappingBytes = 128 << 10;

// GLib and GStreamer log lines, the same one at most once a second: some inputs make the
// engine print a CRITICAL line without end, megabytes a second.
std::mutex logMutex;
// Never destroyed: a pipeline given up may still log from its threads while the program
// exits.
LogThrottle& logThrottle() {
    static LogThrottle* const throttle = new LogThrottle;
    return *throttle;
}
void printThrottled(const std::string& line) {
    std::lock_guard lock(logMutex);
    if (auto text = logThrottle().admit(line, LogThrottle::Clock::now()))
        std::fprintf(stderr, "%s\n", text->c_str());
}
void onGLibLog(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
    const char* kind = (level & G_LOG_LEVEL_ERROR)      ? "ERROR"
                       : (level & G_LOG_LEVEL_CRITICAL) ? "CRITICAL"
                       : (level & G_LOG_LEVEL_WARNING)  ? "WARNING"
                       : (level & G_LOG_LEVEL_MESSAGE)  ? "Message"
                                                        : nullptr;
    if (!kind) return;  // info and debug stay quiet, as by default
    printThrottled(std::string(domain ? domain : "") + "-" + kind +
                   " **: " + (message ? message : ""));
}
void onGstLog(GstDebugCategory* category, GstDebugLevel level, const gchar*, const gchar* function,
              gint line, GObject*, GstDebugMessage* message, gpointer) {
    const gchar* text = gst_debug_message_get(message);
    printThrottled(std::string(gst_debug_level_get_name(level)) + " " +
                   gst_debug_category_get_name(category) + " " + (function ? function : "") + ":" +
                   std::to_string(line) + " " + (text ? text : ""));
}

// MPEG video and MPEG sound get their own small decoders ahead of the general codec
// library's: loading that library and what it links maps some 40 MB into the process, and
// its decoders run threads with frame pools of their own. Only the registry's ranks
// change; no plugin is loaded here.
void preferSmallDecoders() {
    GstRegistry* registry = gst_registry_get();
    for (const char* name : {"mpeg2dec", "mpg123audiodec"}) {
        GstPluginFeature* feature = gst_registry_lookup_feature(registry, name);
        if (!feature) continue;
        if (gst_plugin_feature_get_rank(feature) <= GST_RANK_PRIMARY)
            gst_plugin_feature_set_rank(feature, GST_RANK_PRIMARY + 1);
        gst_object_unref(feature);
    }
}

}  // namespace

void initEngine(int* argc, char*** argv) {
    static std::once_flag once;
    std::call_once(once, [&] {
        // Every file starts fresh streaming threads, and glibc gave each its own heap
        // that kept what it had freed: resident memory grew by file switch without a leak.
        mallopt(M_ARENA_MAX, kMallocArenas);
        // glibc raises its threshold for a mapping of its own to the largest block freed,
        // so after the first HD picture every picture came from the heaps, whose freed
        // room stays resident; a fixed threshold gives each back when it is freed.
        mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
        if (!gst_is_initialized()) gst_init(argc, argv);
        preferSmallDecoders();
        g_log_set_default_handler(&onGLibLog, nullptr);
        gst_debug_remove_log_function(gst_debug_log_default);
        gst_debug_add_log_function(&onGstLog, nullptr, nullptr);
    });
}

namespace {

unsigned cores() { return std::max(1u, std::thread::hardware_concurrency()); }

// The property that caps a decoder's threads, for the decoders that have one.
const char* threadProperty(GstElement* element) {
    GstElementFactory* factory = gst_element_get_factory(element);
    if (!factory) return nullptr;
    const char* name = GST_OBJECT_NAME(factory);
    if (g_str_has_prefix(name, "avdec_")) return "max-threads";
    // The VP8 and VP9 library's decoders, which otherwise run a thread per core.
    if (std::strcmp(name, "vp8dec") == 0 || std::strcmp(name, "vp9dec") == 0) return "threads";
    return nullptr;
}

void setThreads(GstElement* decoder, const char* property, int threads) {
    GParamSpec* param = g_object_class_find_property(G_OBJECT_GET_CLASS(decoder), property);
    if (!param) return;
    if (param->value_type == G_TYPE_INT)
        g_object_set(decoder, property, threads, nullptr);
    else if (param->value_type == G_TYPE_UINT)
        g_object_set(decoder, property, static_cast<guint>(threads), nullptr);
}

// The stream's size and rate come with its caps, just before the decoder opens its codec
// with the thread count it then has.
GstPadProbeReturn onDecoderCaps(GstPad* pad, GstPadProbeInfo* info, gpointer property) {
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS) return GST_PAD_PROBE_OK;
    GstCaps* caps = nullptr;
    gst_event_parse_caps(event, &caps);
    const GstStructure* s = caps ? gst_caps_get_structure(caps, 0) : nullptr;
    if (!s) return GST_PAD_PROBE_OK;
    gint width = 0, height = 0, fpsNum = 0, fpsDen = 0;
    gst_structure_get_int(s, "width", &width);
    gst_structure_get_int(s, "height", &height);
    gst_structure_get_fraction(s, "framerate", &fpsNum, &fpsDen);
    if (GstElement* decoder = gst_pad_get_parent_element(pad)) {
        setThreads(decoder, static_cast<const char*>(property),
                   decoderThreadsFor(width, height, fpsNum, fpsDen, cores()));
        gst_object_unref(decoder);
    }
    return GST_PAD_PROBE_OK;
}

}  // namespace

void limitDecoderThreads(GstElement* element) {
    const char* property = threadProperty(element);
    if (!property) return;
    GParamSpec* threads = g_object_class_find_property(G_OBJECT_GET_CLASS(element), property);
    if (!threads || (threads->value_type != G_TYPE_INT && threads->value_type != G_TYPE_UINT))
        return;
    setThreads(element, property, 1);
    // The engine copied every picture the decoder still held as a reference (most of an
    // H.264 stream) into a fresh block of its own, 3 MB at 1080p, faulted in page by page:
    // a fifth of the CPU. Decoding into its own frames, the codec library's pictures are
    // copied once into the engine's pool, whose pictures are used again.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "direct-rendering"))
        g_object_set(element, "direct-rendering", FALSE, nullptr);
    if (GstPad* pad = gst_element_get_static_pad(element, "sink")) {
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &onDecoderCaps,
                          const_cast<char*>(property), nullptr);
        gst_object_unref(pad);
    }
}

namespace {

// On the decoder's input, in order with the stream, under its stream lock.
GstPadProbeReturn sayEnd(GstPad* pad, GstPadProbeInfo* info, gpointer) {
    if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) != GST_EVENT_EOS) return GST_PAD_PROBE_OK;
    static constexpr guint8 kSequenceEnd[] = {0x00, 0x00, 0x01, 0xb7};
    gst_pad_chain(pad, gst_buffer_new_memdup(kSequenceEnd, sizeof kSequenceEnd));
    return GST_PAD_PROBE_OK;
}

}  // namespace

void finishMpegPictures(GstElement* element) {
    GstElementFactory* factory = gst_element_get_factory(element);
    if (!factory || std::strcmp(GST_OBJECT_NAME(factory), "mpeg2dec") != 0) return;
    GstPad* pad = gst_element_get_static_pad(element, "sink");
    if (!pad) return;
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &sayEnd, nullptr, nullptr);
    gst_object_unref(pad);
}

}  // namespace player::gst
