// The engine's callbacks, on its streaming threads: each hands on what the window's thread
// needs and returns at once.
#include "player/gst/engine_hooks.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "platform/qt/post.h"
#include "player/gst/engine_setup.h"
#include "player/gst/gst_handles.h"
#include "player/gst/gst_media_player.h"
#include "player/gst/pipeline.h"
#include "player/gst/video_sink.h"
#include "player/gst/wav_setup.h"

namespace player::gst {

namespace {

// Small, and always the same: a larger soundfont installed later would cost 150 MB a file.
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

}  // namespace

GstBusSyncReply Hooks::onBusSync(GstBus*, GstMessage* message, gpointer data) {
    auto* self = static_cast<Hooks*>(data);
    // A sync handler that drops a message owns it: without this unref every message, and
    // every element it names as its source, stayed alive for good.
    std::unique_ptr<GstMessage, MessageUnref> owned(message);
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_EOS:
        case GST_MESSAGE_ERROR:
        case GST_MESSAGE_STREAM_START:
            break;
        case GST_MESSAGE_TAG:
            // The outputs' lists only: they come in order with what is played, so those
            // of a file made ready to follow come once it plays.
            if (!GST_IS_ELEMENT(GST_MESSAGE_SRC(message)) ||
                !GST_OBJECT_FLAG_IS_SET(GST_MESSAGE_SRC(message), GST_ELEMENT_FLAG_SINK))
                return GST_BUS_DROP;
            break;
        case GST_MESSAGE_ASYNC_DONE:
            // The pipeline's own, not those of the bins inside it.
            if (GST_MESSAGE_SRC(message) != GST_OBJECT(self->pipeline->playbin()))
                return GST_BUS_DROP;
            break;
        default:
            return GST_BUS_DROP;
    }
    std::lock_guard lock(self->mutex);
    GstMediaPlayer* player = self->player;
    if (!player) return GST_BUS_DROP;
    const std::uint64_t generation = self->generation.load();
    const Pipeline* from = self->pipeline;
    std::shared_ptr<GstMessage> held(owned.release(), MessageUnref{});
    platform::qt::post(player, [player, held, generation, from] {
        player->handleMessage(held.get(), generation, from);
    });
    return GST_BUS_DROP;
}

GstFlowReturn Hooks::onNewPreroll(GstAppSink* sink, gpointer data) {
    std::unique_ptr<GstSample, SampleUnref> sample(gst_app_sink_pull_preroll(sink));
    static_cast<Hooks*>(data)->takeFrame(sample.get());
    return GST_FLOW_OK;
}

GstFlowReturn Hooks::onNewSample(GstAppSink* sink, gpointer data) {
    std::unique_ptr<GstSample, SampleUnref> sample(gst_app_sink_pull_sample(sink));
    static_cast<Hooks*>(data)->takeFrame(sample.get());
    return GST_FLOW_OK;
}

GstPadProbeReturn Hooks::onSinkEvent(GstPad*, GstPadProbeInfo* info, gpointer data) {
    static_cast<Hooks*>(data)->clip.apply(info);
    return GST_PAD_PROBE_OK;
}

// Under the pad's stream lock, as every picture through it: those after this are the seek's.
GstPadProbeReturn Hooks::onPictureFlush(GstPad*, GstPadProbeInfo* info, gpointer data) {
    if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_FLUSH_STOP) {
        auto* self = static_cast<Hooks*>(data);
        self->seek = self->seekSending.load();
    }
    return GST_PAD_PROBE_OK;
}

void Hooks::onElementSetup(GstElement*, GstElement* element, gpointer data) {
    GstElementFactory* factory = gst_element_get_factory(element);
    auto* self = static_cast<Hooks*>(data);
    limitDecoderThreads(element);
    finishMpegPictures(element);
    setUpWavParser(element);
    if (factory && std::strcmp(GST_OBJECT_NAME(factory), "mpegpsdemux") == 0)
        (self->gapless.preparing() ? self->nextProgramStream : self->programStream) = true;
    if (!factory || std::strcmp(GST_OBJECT_NAME(factory), "fluiddec") != 0) return;
    std::error_code ec;
    if (std::filesystem::exists(kSoundFont, ec))
        g_object_set(element, "soundfont", kSoundFont, nullptr);
}

void Hooks::onAboutToFinish(GstElement* playbin, gpointer data) {
    auto* self = static_cast<Hooks*>(data);
    const std::string uri = self->gapless.next(self->generation.load());
    if (uri.empty()) return;
    self->nextProgramStream = false;
    g_object_set(playbin, "uri", uri.c_str(), nullptr);
}

// The outputs' bin takes a pad of its own for each stream of each file.
void Hooks::onOutputPad(GstElement*, GstPad* pad, gpointer data) {
    if (GST_PAD_DIRECTION(pad) != GST_PAD_SINK) return;
    gst_pad_add_probe(pad,
                      static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM |
                                                   GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                      &Hooks::onOutputEvent, data, nullptr);
}

// In order with the stream, before the outputs make one stream's end wait for the others.
GstPadProbeReturn Hooks::onOutputEvent(GstPad*, GstPadProbeInfo* info, gpointer data) {
    auto* self = static_cast<Hooks*>(data);
    switch (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info))) {
        case GST_EVENT_EOS:
            // Held back, the next file's samples and pictures follow this one's last.
            if (self->gapless.holdStreamEnd(self->generation.load())) return GST_PAD_PROBE_DROP;
            break;
        case GST_EVENT_STREAM_START:
            self->gapless.streamStarted();
            break;
        case GST_EVENT_FLUSH_STOP:
            self->gapless.flushed();
            break;
        default:
            break;
    }
    return GST_PAD_PROBE_OK;
}

// The sound output's pad. The outputs start the next file's sound where its pictures
// begin, so a file whose sound ends before its pictures (the last frame of AAC in a
// QuickTime file is lost) left that much silence, marked as a break. A short one (under
// the output's default alignment threshold) goes unmarked: the output joins the next
// samples on to the last, and the sound runs that much ahead of the pictures. A longer
// break stays one.
GstPadProbeReturn Hooks::onSound(GstPad*, GstPadProbeInfo* info, gpointer data) {
    constexpr GstClockTime kJoinable = 40 * GST_MSECOND;
    SoundJoin& sound = static_cast<Hooks*>(data)->sound;
    std::lock_guard lock(sound.mutex);
    if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        const GstClockTime start =
            gst_segment_to_running_time(&sound.segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
        const bool join = std::exchange(sound.goesOn, false) && GST_CLOCK_TIME_IS_VALID(start) &&
                          GST_CLOCK_TIME_IS_VALID(sound.end) && start >= sound.end &&
                          start - sound.end < kJoinable;
        sound.end = GST_CLOCK_TIME_IS_VALID(start) && GST_BUFFER_DURATION_IS_VALID(buffer)
                        ? start + GST_BUFFER_DURATION(buffer)
                        : GST_CLOCK_TIME_NONE;
        if (!join || !GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DISCONT))
            return GST_PAD_PROBE_OK;
        buffer = gst_buffer_make_writable(buffer);
        GST_BUFFER_FLAG_UNSET(buffer, GST_BUFFER_FLAG_DISCONT);
        info->data = buffer;
        return GST_PAD_PROBE_OK;
    }
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    switch (GST_EVENT_TYPE(event)) {
        case GST_EVENT_STREAM_START:
            sound.goesOn = true;
            break;
        case GST_EVENT_SEGMENT:
            gst_event_copy_segment(event, &sound.segment);
            break;
        case GST_EVENT_FLUSH_STOP:
            sound.goesOn = false;
            sound.end = GST_CLOCK_TIME_NONE;
            break;
        default:
            break;
    }
    return GST_PAD_PROBE_OK;
}

// Every block the source reads is progress of an opening file, pushed or pulled.
void Hooks::onSourceSetup(GstElement*, GstElement* source, gpointer data) {
    GstPad* pad = gst_element_get_static_pad(source, "src");
    if (!pad) return;
    gst_pad_add_probe(
        pad,
        static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
        &Hooks::onSourceData, data, nullptr);
    gst_object_unref(pad);
}

GstPadProbeReturn Hooks::onSourceData(GstPad*, GstPadProbeInfo*, gpointer data) {
    static_cast<Hooks*>(data)->lastReadMs = nowMs();
    return GST_PAD_PROBE_OK;
}

void Hooks::takeFrame(GstSample* sample) {
    // The engine's own buffer, already at the size shown: no copy on either thread.
    QImage image = imageOverSample(sample);
    if (image.isNull()) return;
    const PictureSize natural = pipeline->naturalSize();
    // Where the picture stands in the file, so that another player can take up from it.
    std::optional<platform::PictureTime> time;
    const GstBuffer* buffer = gst_sample_get_buffer(sample);
    const GstSegment* segment = gst_sample_get_segment(sample);
    if (buffer && segment && segment->format == GST_FORMAT_TIME) {
        const guint64 at =
            gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
        if (GST_CLOCK_TIME_IS_VALID(at)) {
            const GstClockTime length = GST_BUFFER_DURATION(buffer);
            time = platform::PictureTime{
                static_cast<double>(at) / GST_SECOND,
                GST_CLOCK_TIME_IS_VALID(length) ? static_cast<double>(length) / GST_SECOND : 0};
        }
    }
    std::lock_guard hold(mutex);
    GstMediaPlayer* target = player;
    if (!target) return;
    if (target->frames_.put({std::move(image), natural, generation.load(), seek.load(), time}))
        platform::qt::post(target, [target] { target->handleFrame(); });
}

}  // namespace player::gst
