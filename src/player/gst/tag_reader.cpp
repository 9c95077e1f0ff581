#include "player/gst/tag_reader.h"

#include <gst/gst.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace player::gst {
namespace {

// A value of blanks alone says nothing: the file's name is the better title.
bool saysSomething(const gchar* value) {
    if (!value) return false;
    for (const gchar* c = value; *c; ++c)
        if (!g_ascii_isspace(*c)) return true;
    return false;
}

std::vector<std::string> values(const GstTagList* list, const char* tag) {
    std::vector<std::string> out;
    const guint n = gst_tag_list_get_tag_size(list, tag);
    for (guint i = 0; i < n; ++i) {
        const gchar* value = nullptr;
        if (gst_tag_list_peek_string_index(list, tag, i, &value) && saysSomething(value))
            out.emplace_back(value);
    }
    return out;
}

template <typename T>
bool take(T& field, T found) {
    if (found.empty() || found == field) return false;
    field = std::move(found);
    return true;
}

std::string first(const GstTagList* list, const char* tag) {
    std::vector<std::string> all = values(list, tag);
    return all.empty() ? std::string() : std::move(all.front());
}

}  // namespace

bool mergeTags(platform::MediaTags& tags, const GstTagList* list) {
    if (!list) return false;
    bool changed = take(tags.title, first(list, GST_TAG_TITLE));
    changed |= take(tags.artists, values(list, GST_TAG_ARTIST));
    changed |= take(tags.album, first(list, GST_TAG_ALBUM));
    return changed;
}

bool mergeTags(platform::MediaTags& tags, GstMessage* message) {
    GstTagList* raw = nullptr;
    gst_message_parse_tag(message, &raw);
    const std::unique_ptr<GstTagList, decltype(&gst_tag_list_unref)> list(raw, &gst_tag_list_unref);
    return mergeTags(tags, list.get());
}

}  // namespace player::gst
