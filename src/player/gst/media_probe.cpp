#include "player/gst/media_probe.h"

#include <gst/gst.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace player::gst
