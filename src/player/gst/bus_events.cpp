#include "player/gst/bus_events.h"

#include <memory>

#include "player/gst/gst_handles.h"

namespace player::gst {

std::optional<Event> eventOf(GstMessage* message, int videoStreams) {
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ASYNC_DONE:
            return event::Prerolled{videoStreams > 0};
        case GST_MESSAGE_ERROR: {
            GError* raw = nullptr;
            gst_message_parse_error(message, &raw, nullptr);
            std::unique_ptr<GError, GErrorDeleter> error(raw);
            return event::Error{error && error->message ? error->message
                                                        : "Internal data stream error."};
        }
        case GST_MESSAGE_STREAM_START: {
            // Every file's streams share one group; another group is the prepared file.
            guint group = 0;
            const bool grouped = gst_message_parse_group_id(message, &group);
            return event::StreamStarted{grouped ? std::optional<unsigned>(group) : std::nullopt};
        }
        case GST_MESSAGE_EOS:
            return event::EndOfStream{};
        default:
            return std::nullopt;
    }
}

}  // namespace player::gst
