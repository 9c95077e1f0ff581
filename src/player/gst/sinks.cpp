#include "player/gst/sinks.h"

#include <cstdio>
#include <utility>

#include "player/gst/pulse_output.h"
#include "player/qt/video_widget.h"

namespace player::gst {

ElementPtr makeElement(const char* factory) {
    GstElement* e = gst_element_factory_make(factory, nullptr);
    // A new element carries a floating reference; sinking it makes the handle a real owner, so a
    // bin that takes the element later adds its own reference.
    return ElementPtr(e ? GST_ELEMENT(gst_object_ref_sink(e)) : nullptr);
}

ElementPtr openableSink(const char* factory) { return openable(makeElement(factory)); }

ElementPtr openable(ElementPtr sink) {
    if (!sink) return nullptr;
    const bool ok = gst_element_set_state(sink.get(), GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
    gst_element_set_state(sink.get(), GST_STATE_NULL);
    return ok ? std::move(sink) : nullptr;
}

ElementPtr makeAudioSink(const std::string& description, bool& silent) {
    silent = false;
    if (!description.empty()) {
        GError* raw = nullptr;
        GstElement* bin = gst_parse_bin_from_description(description.c_str(), TRUE, &raw);
        std::unique_ptr<GError, GErrorDeleter> error(raw);
        if (bin) return ElementPtr(GST_ELEMENT(gst_object_ref_sink(bin)));
        g_warning("audio sink \"%s\": %s", description.c_str(),
                  error ? error->message : "cannot be made");
    } else {
        if (ElementPtr sink = openable(makePulseOutput())) return sink;
        if (ElementPtr sink = openableSink("alsasink")) return sink;
    }
    // Silent but clocked, so pictures still run at their own speed.
    silent = description.empty();
    ElementPtr sink = makeElement("fakesink");
    if (sink) g_object_set(sink.get(), "sync", TRUE, nullptr);
    return sink;
}

void tellSilent(VideoWidget* surface) {
    constexpr const char* kText = "No sound output: playing without sound";
    static bool told = false;
    if (!std::exchange(told, true)) std::fprintf(stderr, "channel-player: %s\n", kText);
    if (surface) surface->setNote(kText);
}

}  // namespace player::gst
