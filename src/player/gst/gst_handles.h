// Owning handles for the engine's objects: each is released exactly once.
#pragma once

#include <gst/gst.h>

#include <memory>

namespace player::gst {

// Stateless deleters through which a smart pointer gives back the one reference, or the GLib
// memory, it was handed to own.
struct GstObjectUnref {
    void operator()(gpointer object) const {
        if (object) gst_object_unref(object);
    }
};
using ElementPtr = std::unique_ptr<GstElement, GstObjectUnref>;
using BusPtr = std::unique_ptr<GstBus, GstObjectUnref>;

struct GFreeDeleter {
    // g_free itself accepts null.
    void operator()(gpointer p) const { g_free(p); }
};
struct GErrorDeleter {
    void operator()(GError* e) const {
        if (e) g_error_free(e);
    }
};
// Needs a real message: unique_ptr skips its deleter when empty, but a shared_ptr built from a
// null pointer would still call this.
struct MessageUnref {
    void operator()(GstMessage* m) const { gst_message_unref(m); }
};
struct SampleUnref {
    void operator()(GstSample* s) const {
        if (s) gst_sample_unref(s);
    }
};

}  // namespace player::gst
