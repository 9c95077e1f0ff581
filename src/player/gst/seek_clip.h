#pragma once

#include <gst/gst.h>

#include <mutex>

namespace player::gst {

// How much earlier a program stream is read than the asked point: the pack clock's lead
// on the pictures plus a group of pictures to decode from.
constexpr GstClockTime kProgramStreamLead = 1500 * GST_MSECOND;

// Seek clipping. An MPEG program stream seeks by pack clock, which runs up to a second
// ahead of the pictures and sound it carries: such a seek starts reading earlier and the
// sinks' segment is moved to the asked point, so they drop what comes before it.
class SeekClip {
  public:
    // Where to seek from for `target`.
    static GstClockTime from(GstClockTime target, bool programStream) {
        if (!programStream) return target;
        return target > kProgramStreamLead ? target - kProgramStreamLead : 0;
    }
    // The segments of this seek are moved to `target`; GST_SEQNUM_INVALID for none.
    void expect(guint32 seqnum, GstClockTime target) {
        std::lock_guard lock(mutex_);
        seqnum_ = seqnum;
        start_ = target;
    }
    // Streaming thread: replaces a segment event of the clipped seek.
    void apply(GstPadProbeInfo* info) {
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        if (GST_EVENT_TYPE(event) != GST_EVENT_SEGMENT) return;
        GstClockTime clipStart = GST_CLOCK_TIME_NONE;
        {
            std::lock_guard lock(mutex_);
            if (gst_event_get_seqnum(event) == seqnum_) clipStart = start_;
        }
        const GstSegment* segment = nullptr;
        gst_event_parse_segment(event, &segment);
        if (!GST_CLOCK_TIME_IS_VALID(clipStart) || segment->format != GST_FORMAT_TIME ||
            segment->rate <= 0 || segment->start >= clipStart)
            return;
        GstSegment moved;
        gst_segment_copy_into(segment, &moved);
        moved.time += clipStart - moved.start;
        moved.start = clipStart;
        moved.position = clipStart;
        GstEvent* replacement = gst_event_new_segment(&moved);
        gst_event_set_seqnum(replacement, gst_event_get_seqnum(event));
        gst_event_unref(event);
        GST_PAD_PROBE_INFO_DATA(info) = replacement;
    }

  private:
    std::mutex mutex_;
    guint32 seqnum_ = GST_SEQNUM_INVALID;
    GstClockTime start_ = GST_CLOCK_TIME_NONE;
};

}  // namespace player::gst
