#include "player/gst/decoder_warmup.h"

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

#include <memory>

namespace player::gst {
namespace {

constexpr GstClockTime kLookTimeout = 3 * GST_SECOND;

struct FeatureListFree {
    void operator()(GList* list) const { gst_plugin_feature_list_free(list); }
};
using FeatureList = std::unique_ptr<GList, FeatureListFree>;

struct StreamListFree {
    void operator()(GList* list) const { gst_discoverer_stream_info_list_free(list); }
};
using StreamList = std::unique_ptr<GList, StreamListFree>;

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

struct CapsUnref {
    void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
};

// The decoder the engine's own choice would take: the highest ranked that accepts them.
void loadDecoderFor(const GstCaps* caps) {
    const FeatureList decoders(
        gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_DECODER, GST_RANK_MARGINAL));
    const FeatureList fitting(
        g_list_sort(gst_element_factory_list_filter(decoders.get(), caps, GST_PAD_SINK, FALSE),
                    gst_plugin_feature_rank_compare_func));
    if (!fitting) return;
    auto* factory = GST_ELEMENT_FACTORY(fitting->data);
    // Made once, so that its class is set up too.
    if (GstElement* decoder = gst_element_factory_create(factory, nullptr))
        gst_object_unref(gst_object_ref_sink(decoder));
}

}  // namespace

void warmDecoders(const std::string& uri) {
    std::unique_ptr<GstDiscoverer, GObjectUnref> looker(gst_discoverer_new(kLookTimeout, nullptr));
    if (!looker) return;
    std::unique_ptr<GstDiscovererInfo, GObjectUnref> info(
        gst_discoverer_discover_uri(looker.get(), uri.c_str(), nullptr));
    if (!info) return;
    const StreamList streams(gst_discoverer_info_get_stream_list(info.get()));
    for (GList* item = streams.get(); item; item = item->next) {
        auto* stream = static_cast<GstDiscovererStreamInfo*>(item->data);
        if (GST_IS_DISCOVERER_CONTAINER_INFO(stream)) continue;
        const std::unique_ptr<GstCaps, CapsUnref> caps(gst_discoverer_stream_info_get_caps(stream));
        if (caps) loadDecoderFor(caps.get());
    }
}

}  // namespace player::gst
