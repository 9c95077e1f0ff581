#include "player/gst/picture_pool.h"

#include <gst/video/video.h>
#include <sys/mman.h>

namespace player::gst {

namespace {

// The parent must stay the first member: the same pointer is cast between both types.
struct PicturePool {
    GstBufferPool parent;
    guint size;
};

struct PicturePoolClass {
    GstBufferPoolClass parent_class;
};

GstBufferPoolClass* parentClass = nullptr;

// Travels with its buffer, since munmap needs the length again.
struct Mapping {
    void* data;
    gsize size;
};

void unmapPicture(gpointer data) {
    auto* mapping = static_cast<Mapping*>(data);
    munmap(mapping->data, mapping->size);
    delete mapping;
}

gboolean setPictureConfig(GstBufferPool* pool, GstStructure* config) {
    guint size = 0;
    // A size of 0 is refused here because mmap cannot map zero bytes.
    if (!gst_buffer_pool_config_get_params(config, nullptr, &size, nullptr, nullptr) || size == 0)
        return FALSE;
    reinterpret_cast<PicturePool*>(pool)->size = size;
    return parentClass->set_config(pool, config);
}

GstFlowReturn allocPicture(GstBufferPool* pool, GstBuffer** buffer, GstBufferPoolAcquireParams*) {
    const gsize size = reinterpret_cast<PicturePool*>(pool)->size;
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure as MAP_FAILED, which is not null.
    if (data == MAP_FAILED) return GST_FLOW_ERROR;
    *buffer = gst_buffer_new_wrapped_full(static_cast<GstMemoryFlags>(0), data, size, 0, size,
                                          new Mapping{data, size}, &unmapPicture);
    return GST_FLOW_OK;
}

void picturePoolClassInit(gpointer klass, gpointer) {
    auto* pool = static_cast<GstBufferPoolClass*>(klass);
    parentClass = static_cast<GstBufferPoolClass*>(g_type_class_peek_parent(klass));
    pool->set_config = &setPictureConfig;
    pool->alloc_buffer = &allocPicture;
}

GType picturePoolType() {
    // A type name can be registered once per process; the static makes later calls reuse it.
    static const GType type = g_type_register_static_simple(
        GST_TYPE_BUFFER_POOL, "PlayerPicturePool", sizeof(PicturePoolClass), &picturePoolClassInit,
        sizeof(PicturePool), nullptr, static_cast<GTypeFlags>(0));
    return type;
}

}  // namespace

GstBufferPool* newPicturePool() {
    return GST_BUFFER_POOL(g_object_new(picturePoolType(), nullptr));
}

GstPadProbeReturn offerPicturePool(GstPad*, GstPadProbeInfo* info, gpointer) {
    GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info);
    // Once, on the way down; the sink itself offers none.
    if (GST_QUERY_TYPE(query) != GST_QUERY_ALLOCATION ||
        gst_query_get_n_allocation_pools(query) > 0)
        return GST_PAD_PROBE_OK;
    GstCaps* caps = nullptr;
    gboolean needPool = FALSE;
    gst_query_parse_allocation(query, &caps, &needPool);
    GstVideoInfo picture;
    // Only for the converter's own pictures: a decoder's, passed on untouched while nobody
    // sees them, may hold more than the pool has as references.
    if (!caps || !gst_video_info_from_caps(&picture, caps) ||
        GST_VIDEO_INFO_FORMAT(&picture) != GST_VIDEO_FORMAT_BGRx)
        return GST_PAD_PROBE_OK;
    const auto size = static_cast<guint>(GST_VIDEO_INFO_SIZE(&picture));
    GstBufferPool* pool = newPicturePool();
    GstStructure* config = gst_buffer_pool_get_config(pool);
    gst_buffer_pool_config_set_params(config, caps, size, 0, kPicturesInFlight);
    if (gst_buffer_pool_set_config(pool, config))
        gst_query_add_allocation_pool(query, pool, size, 0, kPicturesInFlight);
    gst_object_unref(pool);
    return GST_PAD_PROBE_OK;
}

}  // namespace player::gst
