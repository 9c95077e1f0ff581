/*
 * Turns a local name into a uri and judges it by stat, access and its first 4096 bytes. The
 * functions share no state and may be called in any order; soundOnly() goes through notPlayable()
 * first, so it never opens a FIFO. An empty string means "go on" from the two refusal checks, but
 * failure from fileUri().
 */
#include "player/gst/media_probe.h"

#include <gst/base/gsttypefindhelper.h>
#include <gst/gst.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>

#include "player/gst/gst_handles.h"

namespace player::gst {

std::string fileUri(const std::string& name) {
    if (name.find('\0') != std::string::npos) return {};
    GError* raw = nullptr;
    std::unique_ptr<gchar, GFreeDeleter> uri(gst_filename_to_uri(name.c_str(), &raw));
    std::unique_ptr<GError, GErrorDeleter> error(raw);
    return uri ? std::string(uri.get()) : std::string();
}

std::string notPlayable(const std::string& name) {
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) return "Resource not found.";
    // stat follows links, so a link to a regular file passes.
    return S_ISREG(st.st_mode) ? std::string() : "not a regular file";
}

std::string refusedAtOnce(const std::string& name) {
    if (name.find('\0') != std::string::npos) return "Resource not found.";
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) return "Resource not found.";
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    if (st.st_size == 0) return "Stream contains no data.";
    if (::access(name.c_str(), R_OK) != 0)
        return "Could not open file \"" + name + "\" for reading.";
    return {};
}

bool soundOnly(const std::string& name) {
    if (!notPlayable(name).empty()) return false;
    std::ifstream in(name, std::ios::binary);
    char head[4096];
    in.read(head, sizeof head);
    // A file shorter than the buffer makes read() fail, yet gcount() still holds what arrived: 100
    // bytes are probed as 100.
    const auto size = static_cast<gsize>(in.gcount());
    if (size == 0) return false;
    GstCaps* caps = gst_type_find_helper_for_data(nullptr, reinterpret_cast<const guint8*>(head),
                                                  size, nullptr);
    if (!caps) return false;
    const gchar* type = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    // A tag in front of the sound is found before the sound itself.
    const bool sound = g_str_has_prefix(type, "audio/") ||
                       std::strcmp(type, "application/x-id3") == 0 ||
                       std::strcmp(type, "application/x-apetag") == 0;
    // type points into the caps, so they are released only after the comparisons.
    gst_caps_unref(caps);
    return sound;
}

}  // namespace player::gst
