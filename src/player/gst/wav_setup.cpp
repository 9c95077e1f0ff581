#include "player/gst/wav_setup.h"

#include <gst/gst.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "player/gst/gst_handles.h"
#include "player/wav_sizes.h"

namespace player::gst {

namespace {

// Enough for the chunks recorders put before the sound.
constexpr std::size_t kHeadBytes = 64 * 1024;

// The local file the element's branch decodes: the uri of the nearest bin that has one.
std::string decodedFile(GstElement* element) {
    std::unique_ptr<GstObject, GstObjectUnref> up(gst_object_get_parent(GST_OBJECT(element)));
    while (up) {
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(up.get()), "uri")) {
            gchar* raw = nullptr;
            g_object_get(up.get(), "uri", &raw, nullptr);
            std::unique_ptr<gchar, GFreeDeleter> uri(raw);
            if (!uri) return {};
            std::unique_ptr<gchar, GFreeDeleter> file(
                g_filename_from_uri(uri.get(), nullptr, nullptr));
            return file ? std::string(file.get()) : std::string();
        }
        up.reset(gst_object_get_parent(up.get()));
    }
    return {};
}

GstPadProbeReturn answerDuration(GstPad*, GstPadProbeInfo* info, gpointer data) {
    GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info);
    if (GST_QUERY_TYPE(query) != GST_QUERY_DURATION) return GST_PAD_PROBE_OK;
    GstFormat format = GST_FORMAT_UNDEFINED;
    gst_query_parse_duration(query, &format, nullptr);
    if (format != GST_FORMAT_TIME) return GST_PAD_PROBE_OK;
    gst_query_set_duration(query, GST_FORMAT_TIME,
                           static_cast<gint64>(*static_cast<const std::uint64_t*>(data)));
    return GST_PAD_PROBE_HANDLED;  // answered: the query returns true
}

void deleteLength(gpointer data) { delete static_cast<std::uint64_t*>(data); }

}  // namespace

void setUpWavParser(GstElement* element) {
    GstElementFactory* factory = gst_element_get_factory(element);
    if (!factory || std::strcmp(GST_OBJECT_NAME(factory), "wavparse") != 0) return;
    if (!g_object_class_find_property(G_OBJECT_GET_CLASS(element), "ignore-length")) return;
    const std::string file = decodedFile(element);
    if (file.empty()) return;
    // On the engine's streaming thread, which has just read these bytes for the file's
    // type: they come from the cache, and a file that stopped answering holds only this
    // thread, as the engine's own next read would.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    std::ifstream in(file, std::ios::binary);
    std::string head(kHeadBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    const WavSizes sizes = judgeWavSizes(head, static_cast<std::uint64_t>(st.st_size));
    if (!sizes.untrusted) return;
    g_object_set(element, "ignore-length", TRUE, nullptr);
    if (sizes.lengthNs == 0) return;
    if (GstPad* pad = gst_element_get_static_pad(element, "src")) {
        auto length = std::make_unique<std::uint64_t>(sizes.lengthNs);
        // The probe owns the length from here; it goes with the pad.
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_QUERY_UPSTREAM, &answerDuration, length.release(),
                          &deleteLength);
        gst_object_unref(pad);
    }
}

}  // namespace player::gst
