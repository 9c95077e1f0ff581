#include "player/gst/video_sink.h"

#include <gst/video/video.h>

#include <memory>

#include "player/gst/picture_pool.h"

namespace player::gst {

namespace {

GstElement* made(const char* factory) { return gst_element_factory_make(factory, nullptr); }

// The size the filter asks for; an empty size leaves the picture at its own.
GstCaps* pictureCaps(PictureSize size) {
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx",
                                        "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
    if (!size.empty())
        gst_caps_set_simple(caps, "width", G_TYPE_INT, size.width, "height", G_TYPE_INT,
                            size.height, nullptr);
    return caps;
}

// Keeps a mapped picture and its sample alive for as long as an image points into it.
struct HeldFrame {
    GstVideoFrame frame;
    GstSample* sample;
};

void releaseFrame(void* data) {
    std::unique_ptr<HeldFrame> held(static_cast<HeldFrame*>(data));
    gst_video_frame_unmap(&held->frame);
    gst_sample_unref(held->sample);
}

}  // namespace

VideoSink::VideoSink(std::shared_ptr<ViewTarget> target, const GstAppSinkCallbacks& callbacks,
                     gpointer data)
    : target_(std::move(target)) {
    GstElement* bin = gst_bin_new("video-scale");
    if (!bin) return;
    bin_.reset(GST_ELEMENT(gst_object_ref_sink(bin)));
    // One pass converts and scales where the engine has it; two elements elsewhere.
    GstElement* convert = made("videoconvertscale");
    GstElement* scale = nullptr;
    const bool split = !convert;
    if (split) {
        convert = made("videoconvert");
        scale = made("videoscale");
    }
    filter_ = made("capsfilter");
    GstElement* sink = made("appsink");
    if (sink) sink_.reset(GST_ELEMENT(gst_object_ref_sink(sink)));
    GstElement* first = split ? scale : convert;
    if (!convert || (split && !scale) || !filter_ || !sink) {
        for (GstElement* e : {convert, scale, filter_})
            if (e) gst_object_unref(gst_object_ref_sink(e));
        filter_ = nullptr;
        bin_.reset();
        sink_.reset();
        return;
    }
    // Eight bits a channel in and out: dithering only costs time.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(convert), "dither"))
        g_object_set(convert, "dither", GST_VIDEO_DITHER_NONE, nullptr);
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(convert), "chroma-mode"))
        colours_ = convert;
    GstCaps* caps = pictureCaps({});
    g_object_set(filter_, "caps", caps, nullptr);
    GstCaps* any = gst_caps_new_empty_simple("video/x-raw");
    g_object_set(sink, "caps", any, "max-buffers", 1u, "drop", TRUE, "enable-last-sample", FALSE,
                 nullptr);
    gst_caps_unref(any);
    gst_caps_unref(caps);
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), const_cast<GstAppSinkCallbacks*>(&callbacks),
                               data, nullptr);
    if (GstPad* pad = gst_element_get_static_pad(sink, "sink")) {
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_QUERY_DOWNSTREAM, &offerPicturePool, nullptr,
                          nullptr);
        gst_object_unref(pad);
    }
    // Scaled down before converting, the converter has fewer pixels to work on.
    gst_bin_add_many(GST_BIN(bin), first, filter_, nullptr);
    if (scale) {
        gst_bin_add(GST_BIN(bin), convert);
        gst_element_link_many(scale, convert, filter_, nullptr);
    } else {
        gst_element_link(convert, filter_);
    }
    GstPad* inner = gst_element_get_static_pad(first, "sink");
    GstPad* ghost = gst_ghost_pad_new("sink", inner);
    gst_object_unref(inner);
    gst_pad_add_probe(ghost, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &VideoSink::onEvent, this,
                      nullptr);
    gst_element_add_pad(bin, ghost);
    GstPad* out = gst_element_get_static_pad(filter_, "src");
    gst_element_add_pad(bin, gst_ghost_pad_new("src", out));
    gst_object_unref(out);
    watchId_ = target_->watch([this](const ViewTarget::View& view) {
        std::lock_guard lock(mutex_);
        applyLocked(view);
    });
}

VideoSink::~VideoSink() {
    if (watchId_) target_->unwatch(watchId_);
}

PictureSize VideoSink::natural() const {
    std::lock_guard lock(mutex_);
    return natural_;
}

// Streaming thread: each new format tells the pictures' own size; the filter is set for
// it before the converter sees the format, so the first picture already comes scaled.
GstPadProbeReturn VideoSink::onEvent(GstPad*, GstPadProbeInfo* info, gpointer data) {
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS) return GST_PAD_PROBE_OK;
    GstCaps* caps = nullptr;
    gst_event_parse_caps(event, &caps);
    GstVideoInfo in;
    if (!caps || !gst_video_info_from_caps(&in, caps)) return GST_PAD_PROBE_OK;
    auto* self = static_cast<VideoSink*>(data);
    int width = GST_VIDEO_INFO_WIDTH(&in);
    const int height = GST_VIDEO_INFO_HEIGHT(&in);
    const int parN = GST_VIDEO_INFO_PAR_N(&in), parD = GST_VIDEO_INFO_PAR_D(&in);
    if (parN > 0 && parD > 0 && parN != parD)
        width = static_cast<int>(
            gst_util_uint64_scale_int_round(static_cast<guint64>(width), parN, parD));
    std::lock_guard lock(self->mutex_);
    self->natural_ = {width, height};
    self->applyLocked(self->target_->view());
    return GST_PAD_PROBE_OK;
}

void VideoSink::applyLocked(const ViewTarget::View& view) {
    PictureSize wanted = shownSize(natural_, view.size, view.area);
    if (wanted.empty()) wanted = natural_;  // no surface yet: as it comes
    if ((wanted == scaled_ && view.seen == seen_) || !filter_) return;
    scaled_ = wanted;
    seen_ = view.seen;
    // Made smaller, the picture has about as many pixels as its colour planes have
    // samples, so filtering them up to every pixel first is work no one sees: at 1080p
    // shown at 929x523 that filter was two fifths of the conversion. A picture made
    // larger keeps it, as the colour edges would show steps.
    if (colours_) {
        const bool smaller = wanted.width < natural_.width && wanted.height < natural_.height;
        g_object_set(colours_, "chroma-mode",
                     smaller ? GST_VIDEO_CHROMA_MODE_NONE : GST_VIDEO_CHROMA_MODE_FULL, nullptr);
    }
    // Seen by nobody, the pictures pass the converter untouched and still reach the sink
    // at their time, which keeps the clock and a file without sound at their pace; the
    // sink hands on none of them (imageOverSample). The next picture after the window is
    // seen again comes converted.
    GstCaps* caps = seen_ ? pictureCaps(wanted) : gst_caps_new_empty_simple("video/x-raw");
    // The filter asks the elements before it to renegotiate with the next picture.
    g_object_set(filter_, "caps", caps, nullptr);
    gst_caps_unref(caps);
}

QImage imageOverSample(GstSample* sample) {
    if (!sample) return {};
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!buffer || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) ||
        GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGRx)
        return {};
    auto held = std::make_unique<HeldFrame>(HeldFrame{{}, sample});
    if (!gst_video_frame_map(&held->frame, &info, buffer, GST_MAP_READ)) return {};
    gst_sample_ref(sample);
    // The converter writes the padding byte opaque, as Qt wants it for this format.
    const auto* bits = static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&held->frame, 0));
    const int width = GST_VIDEO_FRAME_WIDTH(&held->frame);
    const int height = GST_VIDEO_FRAME_HEIGHT(&held->frame);
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&held->frame, 0);
    // From here the image owns the frame: its cleanup releases it.
    HeldFrame* owned = held.release();
    QImage image(bits, width, height, stride, QImage::Format_RGB32, &releaseFrame, owned);
    if (image.isNull()) releaseFrame(owned);
    return image;
}

}  // namespace player::gst
