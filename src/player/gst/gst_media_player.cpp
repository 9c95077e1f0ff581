#include "player/gst/gst_media_player.h"

#include <gst/app/gstappsink.h>
#include <gst/audio/gstaudiobasesink.h>
#include <gst/base/gsttypefindhelper.h>
#include <gst/video/video.h>
#include <malloc.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "player/gst/video_widget.h"

namespace player::gst {

namespace {

// Small, and always the same: a larger soundfont installed later would cost 150 MB a file.
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int kBarRefreshMs = 250;
constexpr int kMallocArenas = 2;
// How long the engine's request for the next file waits for the logic to name it.
constexpr std::chrono::milliseconds kNextFileWait{500};
// How much earlier a program stream is read than the asked point: the pack clock's lead
// on the pictures plus a group of pictures to decode from.
constexpr GstClockTime kProgramStreamLead = 1500 * GST_MSECOND;

struct GFreeDeleter {
    void operator()(gpointer p) const { g_free(p); }
};
struct GErrorDeleter {
    void operator()(GError* e) const {
        if (e) g_error_free(e);
    }
};
struct MessageUnref {
    void operator()(GstMessage* m) const { gst_message_unref(m); }
};
struct SampleUnref {
    void operator()(GstSample* s) const {
        if (s) gst_sample_unref(s);
    }
};

// A name is a local path, whatever it looks like: "http://x" is a file that is not
// there. A NUL would cut the name short and open some other file. Empty if neither.
std::string fileUri(const std::string& name) {
    if (name.find('\0') != std::string::npos) return {};
    GError* raw = nullptr;
    std::unique_ptr<gchar, GFreeDeleter> uri(gst_filename_to_uri(name.c_str(), &raw));
    std::unique_ptr<GError, GErrorDeleter> error(raw);
    return uri ? std::string(uri.get()) : std::string();
}

// Whether the file holds sound alone, judged by its first bytes rather than its name.
// The engine goes on to the next file without a gap only between such files: from or to
// a file with pictures, its switch stalled for good.
bool soundOnly(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    char head[4096];
    in.read(head, sizeof head);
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
    gst_caps_unref(caps);
    return sound;
}

ElementPtr makeElement(const char* factory) {
    GstElement* e = gst_element_factory_make(factory, nullptr);
    return ElementPtr(e ? GST_ELEMENT(gst_object_ref_sink(e)) : nullptr);
}

// A sink that opens, or nullptr; tried in READY so a missing sound server is found now
// rather than as an error on every file.
ElementPtr openableSink(const char* factory) {
    ElementPtr sink = makeElement(factory);
    if (!sink) return nullptr;
    const bool ok = gst_element_set_state(sink.get(), GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
    gst_element_set_state(sink.get(), GST_STATE_NULL);
    return ok ? std::move(sink) : nullptr;
}

ElementPtr makeAudioSink(const std::string& description) {
    if (!description.empty()) {
        GError* raw = nullptr;
        GstElement* bin = gst_parse_bin_from_description(description.c_str(), TRUE, &raw);
        std::unique_ptr<GError, GErrorDeleter> error(raw);
        if (bin) return ElementPtr(GST_ELEMENT(gst_object_ref_sink(bin)));
        g_warning("audio sink \"%s\": %s", description.c_str(),
                  error ? error->message : "cannot be made");
    } else {
        for (const char* factory : {"pulsesink", "alsasink"})
            if (ElementPtr sink = openableSink(factory)) return sink;
    }
    // Silent but clocked, so pictures still run at their own speed.
    ElementPtr sink = makeElement("fakesink");
    if (sink) g_object_set(sink.get(), "sync", TRUE, nullptr);
    return sink;
}

}  // namespace

void initEngine(int* argc, char*** argv) {
    static std::once_flag once;
    std::call_once(once, [&] {
        // Every file starts fresh streaming threads, and glibc gave each its own heap
        // that kept what it had freed: resident memory grew by file switch without a leak.
        mallopt(M_ARENA_MAX, kMallocArenas);
        if (!gst_is_initialized()) gst_init(argc, argv);
    });
}

GstMediaPlayer::GstMediaPlayer(VideoWidget& surface, const std::string& audioSink)
    : surface_(&surface) {
    initEngine(nullptr, nullptr);

    playbin_ = makeElement("playbin");
    if (playbin_) {
        // Our own surface always: the automatic choice has crashed without a display.
        ElementPtr video = makeElement("appsink");
        if (video) {
            GstCaps* caps = gst_caps_from_string("video/x-raw,format=BGRx,pixel-aspect-ratio=1/1");
            g_object_set(video.get(), "caps", caps, "max-buffers", 1u, "drop", TRUE,
                         "enable-last-sample", FALSE, nullptr);
            gst_caps_unref(caps);
            GstAppSinkCallbacks callbacks{};
            callbacks.new_preroll = &GstMediaPlayer::onNewPreroll;
            callbacks.new_sample = &GstMediaPlayer::onNewSample;
            gst_app_sink_set_callbacks(GST_APP_SINK(video.get()), &callbacks, this, nullptr);
            g_object_set(playbin_.get(), "video-sink", video.get(), nullptr);
            watchSink(video.get());
        }
        if (ElementPtr audio = makeAudioSink(audioSink)) {
            // Slaved to the pipeline's clock, the sink skipped samples whenever the sound
            // server took the stream later than that clock said (its start, and its large
            // blocks under a large latency): the start of files was lost.
            if (GST_IS_AUDIO_BASE_SINK(audio.get()))
                gst_audio_base_sink_set_slave_method(GST_AUDIO_BASE_SINK(audio.get()),
                                                     GST_AUDIO_BASE_SINK_SLAVE_NONE);
            g_object_set(playbin_.get(), "audio-sink", audio.get(), nullptr);
            watchSink(audio.get());
        }
        // The sound server's clock stood still after a pause on a null sink, and the
        // pictures with it for as long as the pause had lasted; the sink slaves to this.
        GstClock* clock = gst_system_clock_obtain();
        gst_pipeline_use_clock(GST_PIPELINE(playbin_.get()), clock);
        gst_object_unref(clock);
        g_signal_connect(playbin_.get(), "element-setup", G_CALLBACK(&onElementSetup), this);
        g_signal_connect(playbin_.get(), "about-to-finish", G_CALLBACK(&onAboutToFinish), this);

        bus_.reset(gst_element_get_bus(playbin_.get()));
        gst_bus_set_sync_handler(bus_.get(), &GstMediaPlayer::onBusSync, this, nullptr);
        // Opens the sinks once; every file after this only goes READY -> PLAYING.
        gst_element_set_state(playbin_.get(), GST_STATE_READY);
    }

    surface.onPlay = [this] { play(); };
    surface.onPause = [this] { pause(); };
    surface.onStop = [this] { stop(); };
    surface.onSeek = [this](double seconds) { setPosition(seconds); };
    barTimer_.setInterval(kBarRefreshMs);
    QObject::connect(&barTimer_, &QTimer::timeout, this, [this] { refreshBar(); });
}

GstMediaPlayer::~GstMediaPlayer() {
    barTimer_.stop();
    listener_ = nullptr;
    if (surface_) {
        surface_->onPlay = nullptr;
        surface_->onPause = nullptr;
        surface_->onStop = nullptr;
        surface_->onSeek = nullptr;
    }
    if (playbin_) {
        // NULL joins the streaming threads, so no callback outlives this object; calls
        // already queued to the UI thread are dropped with the QObject.
        releaseWaiters();
        gst_element_set_state(playbin_.get(), GST_STATE_NULL);
        g_signal_handlers_disconnect_by_data(playbin_.get(), this);
    }
    if (bus_) gst_bus_set_sync_handler(bus_.get(), nullptr, nullptr, nullptr);
}

// --- engine threads: nothing here but handing over to the UI thread ---

GstBusSyncReply GstMediaPlayer::onBusSync(GstBus*, GstMessage* message, gpointer data) {
    auto* self = static_cast<GstMediaPlayer*>(data);
    // A sync handler that drops a message owns it: without this unref every message, and
    // every element it names as its source, stayed alive for good.
    std::unique_ptr<GstMessage, MessageUnref> owned(message);
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_EOS:
        case GST_MESSAGE_ERROR:
        case GST_MESSAGE_STREAM_START:
            break;
        case GST_MESSAGE_ASYNC_DONE:
            // The pipeline's own, not those of the bins inside it.
            if (GST_MESSAGE_SRC(message) != GST_OBJECT(self->playbin_.get())) return GST_BUS_DROP;
            break;
        default:
            return GST_BUS_DROP;
    }
    const std::uint64_t generation = self->generation_.load();
    std::shared_ptr<GstMessage> held(owned.release(), MessageUnref{});
    QMetaObject::invokeMethod(
        self, [self, held, generation] { self->handleMessage(held.get(), generation); },
        Qt::QueuedConnection);
    return GST_BUS_DROP;
}

GstFlowReturn GstMediaPlayer::onNewPreroll(GstAppSink* sink, gpointer data) {
    std::unique_ptr<GstSample, SampleUnref> sample(gst_app_sink_pull_preroll(sink));
    static_cast<GstMediaPlayer*>(data)->takeFrame(sample.get());
    return GST_FLOW_OK;
}

GstFlowReturn GstMediaPlayer::onNewSample(GstAppSink* sink, gpointer data) {
    std::unique_ptr<GstSample, SampleUnref> sample(gst_app_sink_pull_sample(sink));
    static_cast<GstMediaPlayer*>(data)->takeFrame(sample.get());
    return GST_FLOW_OK;
}

void GstMediaPlayer::takeFrame(GstSample* sample) {
    if (!sample) return;
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!buffer || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample))) return;
    GstVideoFrame mapped;
    if (!gst_video_frame_map(&mapped, &info, buffer, GST_MAP_READ)) return;
    const int width = GST_VIDEO_FRAME_WIDTH(&mapped);
    const int height = GST_VIDEO_FRAME_HEIGHT(&mapped);
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&mapped, 0);
    const auto* source = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped, 0));
    QImage image(width, height, QImage::Format_RGB32);
    if (!image.isNull()) {
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
            std::memcpy(row, source + static_cast<std::ptrdiff_t>(y) * stride,
                        static_cast<std::size_t>(width) * 4);
            // The padding byte is undefined; Qt wants it opaque.
            for (int x = 0; x < width; ++x) row[x] |= 0xff000000u;
        }
    }
    gst_video_frame_unmap(&mapped);
    if (image.isNull()) return;
    {
        std::lock_guard lock(frameMutex_);
        latestFrame_ = std::move(image);
        latestGeneration_ = generation_.load();
    }
    if (!framePosted_.exchange(true))
        QMetaObject::invokeMethod(
            this, [this] { handleFrame(); }, Qt::QueuedConnection);
}

void GstMediaPlayer::watchSink(GstElement* sink) {
    GstPad* pad = gst_element_get_static_pad(sink, "sink");
    if (!pad) return;
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &GstMediaPlayer::onSinkEvent, this,
                      nullptr);
    gst_object_unref(pad);
}

GstPadProbeReturn GstMediaPlayer::onSinkEvent(GstPad*, GstPadProbeInfo* info, gpointer data) {
    auto* self = static_cast<GstMediaPlayer*>(data);
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) != GST_EVENT_SEGMENT) return GST_PAD_PROBE_OK;
    GstClockTime clipStart = GST_CLOCK_TIME_NONE;
    {
        std::lock_guard lock(self->clipMutex_);
        if (gst_event_get_seqnum(event) == self->clipSeqnum_) clipStart = self->clipStart_;
    }
    const GstSegment* segment = nullptr;
    gst_event_parse_segment(event, &segment);
    if (!GST_CLOCK_TIME_IS_VALID(clipStart) || segment->format != GST_FORMAT_TIME ||
        segment->rate <= 0 || segment->start >= clipStart)
        return GST_PAD_PROBE_OK;
    GstSegment moved;
    gst_segment_copy_into(segment, &moved);
    moved.time += clipStart - moved.start;
    moved.start = clipStart;
    moved.position = clipStart;
    GstEvent* replacement = gst_event_new_segment(&moved);
    gst_event_set_seqnum(replacement, gst_event_get_seqnum(event));
    gst_event_unref(event);
    GST_PAD_PROBE_INFO_DATA(info) = replacement;
    return GST_PAD_PROBE_OK;
}

void GstMediaPlayer::onElementSetup(GstElement*, GstElement* element, gpointer data) {
    GstElementFactory* factory = gst_element_get_factory(element);
    auto* self = static_cast<GstMediaPlayer*>(data);
    if (factory && std::strcmp(GST_OBJECT_NAME(factory), "mpegpsdemux") == 0)
        (self->preparing_ ? self->nextProgramStream_ : self->programStream_) = true;
    if (!factory || std::strcmp(GST_OBJECT_NAME(factory), "fluiddec") != 0) return;
    std::error_code ec;
    if (std::filesystem::exists(kSoundFont, ec))
        g_object_set(element, "soundfont", kSoundFont, nullptr);
}

void GstMediaPlayer::onAboutToFinish(GstElement* playbin, gpointer data) {
    auto* self = static_cast<GstMediaPlayer*>(data);
    std::unique_lock lock(self->nextMutex_);
    if (!self->preparedName_.empty()) {
        // A short prepared file is read to its end as it starts, before the logic has
        // taken it over and named the one after it: wait for that (it is on its way).
        const std::uint64_t seen = self->switchesDone_;
        self->nextChanged_.wait_for(lock, kNextFileWait, [self, seen] {
            return self->abandon_ || self->switchesDone_ != seen;
        });
        if (self->abandon_ || !self->preparedName_.empty()) return;
    }
    if (self->nextName_.empty()) return;
    std::string uri = fileUri(self->nextName_);
    // Otherwise left to the logic, which starts it after the end of stream as usual.
    if (uri.empty() || !soundOnly(self->currentName_) || !soundOnly(self->nextName_)) return;
    self->nextProgramStream_ = false;
    self->preparing_ = true;
    self->preparedName_ = self->nextName_;
    self->preparedUri_ = uri;
    g_object_set(playbin, "uri", uri.c_str(), nullptr);
}

// --- UI thread ---

void GstMediaPlayer::setNextFileName(const std::string& name) {
    std::lock_guard lock(nextMutex_);
    nextName_ = name;
}

void GstMediaPlayer::handleFrame() {
    framePosted_ = false;
    QImage frame;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(frameMutex_);
        frame = std::move(latestFrame_);
        latestFrame_ = QImage();
        generation = latestGeneration_;
    }
    if (frame.isNull() || generation != generation_.load() || !loaded_ || !surface_) return;
    surface_->setFrame(std::move(frame));
}

void GstMediaPlayer::handleMessage(GstMessage* message, std::uint64_t generation) {
    // Anything from a file replaced or halted since is stale.
    if (generation != generation_.load() || !loaded_) return;
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ASYNC_DONE:
            if (run_ != Run::Prerolled) {
                run_ = Run::Prerolled;
                gint videoStreams = 0;
                g_object_get(playbin_.get(), "n-video", &videoStreams, nullptr);
                if (videoStreams == 0 && surface_) surface_->clearFrame();
                if (pendingSeek_) {
                    const double seconds = *pendingSeek_;
                    pendingSeek_.reset();
                    seekNow(seconds);
                }
                if (wantPlaying_) gst_element_set_state(playbin_.get(), GST_STATE_PLAYING);
            } else {
                seekTarget_.reset();
            }
            break;
        case GST_MESSAGE_ERROR: {
            GError* raw = nullptr;
            gst_message_parse_error(message, &raw, nullptr);
            std::unique_ptr<GError, GErrorDeleter> error(raw);
            fail(error && error->message ? error->message : "Internal data stream error.");
            break;
        }
        case GST_MESSAGE_STREAM_START: {
            // Every file's streams share one group; another group is the prepared file.
            guint group = 0;
            const bool grouped = gst_message_parse_group_id(message, &group);
            const bool another = streamStarted_ && (!grouped || group_ != group);
            streamStarted_ = true;
            group_ = grouped ? std::optional<guint>(group) : std::nullopt;
            if (another) startPrepared();
            break;
        }
        case GST_MESSAGE_EOS:
            wantPlaying_ = false;
            if (listener_) listener_->endOfStream();
            break;
        default:
            break;
    }
}

void GstMediaPlayer::fail(const std::string& reason) {
    const std::string text = "Cannot play " + name_ + ": " + reason;
    halt();
    // READY alone leaves the failed source half set up and the next file fails too.
    if (playbin_) gst_element_set_state(playbin_.get(), GST_STATE_NULL);
    loaded_ = false;
    if (surface_) {
        surface_->clearFrame();
        surface_->setMessage(text);
    }
    if (listener_) listener_->playError(text);
}

void GstMediaPlayer::failLater(const std::string& reason) {
    const std::uint64_t generation = generation_.load();
    QMetaObject::invokeMethod(
        this,
        [this, generation, reason] {
            if (generation == generation_.load()) fail(reason);
        },
        Qt::QueuedConnection);
}

void GstMediaPlayer::startPrepared() {
    {
        std::lock_guard lock(nextMutex_);
        if (preparedName_.empty()) return;  // a new stream within the same file
        switchName_ = std::move(preparedName_);
        switchUri_ = std::move(preparedUri_);
        preparedName_.clear();
        preparedUri_.clear();
        nextName_.clear();
    }
    preparing_ = false;
    programStream_ = nextProgramStream_.load();
    pendingSeek_.reset();
    seekTarget_.reset();
    // The file before has ended. The logic either starts the prepared file (taken over
    // as it plays), starts another (a normal restart), or nothing.
    switching_ = true;
    if (listener_) listener_->endOfStream();
    if (switching_) {
        halt();
        if (surface_) surface_->clearFrame();
    }
    {
        std::lock_guard lock(nextMutex_);
        ++switchesDone_;
    }
    nextChanged_.notify_all();
}

void GstMediaPlayer::releaseWaiters() {
    {
        std::lock_guard lock(nextMutex_);
        abandon_ = true;
    }
    nextChanged_.notify_all();
}

void GstMediaPlayer::halt() {
    // READY first: it joins the streaming threads, so every message they post from now
    // on carries the new generation. None of them may be waiting for this thread.
    releaseWaiters();
    if (playbin_) gst_element_set_state(playbin_.get(), GST_STATE_READY);
    bool ahead = switching_;
    {
        std::lock_guard lock(nextMutex_);
        abandon_ = false;
        ahead = ahead || !preparedName_.empty();
        nextName_.clear();
        preparedName_.clear();
        preparedUri_.clear();
    }
    preparing_ = false;
    switching_ = false;
    streamStarted_ = false;
    group_.reset();
    // The engine's next file was never started: Play starts this one again.
    if (ahead && playbin_ && !uri_.empty())
        g_object_set(playbin_.get(), "uri", uri_.c_str(), nullptr);
    ++generation_;
    run_ = Run::Ready;
    wantPlaying_ = false;
    pendingSeek_.reset();
    seekTarget_.reset();
}

void GstMediaPlayer::beginFile() {
    run_ = Run::Prerolling;
    // Preroll paused, so that a seek asked for meanwhile starts from its own position.
    if (gst_element_set_state(playbin_.get(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        failLater("The file cannot be opened.");  // only if no engine error came first
}

void GstMediaPlayer::setFileName(const std::string& name) {
    if (switching_ && name == switchName_) {
        // Already playing: the engine went on to it without a gap.
        switching_ = false;
        name_ = name;
        uri_ = std::move(switchUri_);
        {
            std::lock_guard lock(nextMutex_);
            nextName_.clear();
            currentName_ = name;
        }
        if (surface_) {
            surface_->setMessage({});
            gint videoStreams = 0;
            g_object_get(playbin_.get(), "n-video", &videoStreams, nullptr);
            if (videoStreams == 0) surface_->clearFrame();
        }
        if (panel_) refreshBar();
        return;
    }
    name_ = name;
    halt();
    uri_.clear();
    loaded_ = false;
    if (surface_) surface_->setMessage({});
    if (name.empty() || name == "Stop") {
        if (surface_) surface_->clearFrame();
        return;
    }
    if (!playbin_) {
        failLater("The media engine is not installed.");
        return;
    }
    std::string uri = fileUri(name);
    if (uri.empty()) {
        failLater("Resource not found.");
        return;
    }
    g_object_set(playbin_.get(), "uri", uri.c_str(), nullptr);
    uri_ = std::move(uri);
    {
        std::lock_guard lock(nextMutex_);
        currentName_ = name;
    }
    programStream_ = false;  // the streaming threads are stopped: set again while prerolling
    loaded_ = true;
    wantPlaying_ = true;
    beginFile();
}

double GstMediaPlayer::position() const {
    if (!loaded_) return 0;
    if (pendingSeek_) return *pendingSeek_;
    if (seekTarget_) return *seekTarget_;
    if (run_ != Run::Prerolled) return 0;
    gint64 ns = 0;
    if (!gst_element_query_position(playbin_.get(), GST_FORMAT_TIME, &ns) || ns < 0) return 0;
    return static_cast<double>(ns) / GST_SECOND;
}

double GstMediaPlayer::duration() const {
    if (!loaded_ || run_ != Run::Prerolled) return 0;
    gint64 ns = 0;
    if (!gst_element_query_duration(playbin_.get(), GST_FORMAT_TIME, &ns) || ns < 0) return 0;
    return static_cast<double>(ns) / GST_SECOND;
}

void GstMediaPlayer::setPosition(double seconds) {
    if (!loaded_ || !std::isfinite(seconds)) return;
    seconds = std::max(0.0, seconds);
    if (run_ == Run::Prerolled)
        seekNow(seconds);
    else
        pendingSeek_ = seconds;  // applied once the file has prerolled
}

void GstMediaPlayer::seekNow(double seconds) {
    seekTarget_ = seconds;
    const auto ns = static_cast<GstClockTime>(std::llround(seconds * GST_SECOND));
    const GstClockTime from =
        programStream_ ? (ns > kProgramStreamLead ? ns - kProgramStreamLead : 0) : ns;
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    GstEvent* seek = gst_event_new_seek(1.0, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET,
                                        static_cast<gint64>(from), GST_SEEK_TYPE_NONE, -1);
    {
        std::lock_guard lock(clipMutex_);
        clipSeqnum_ = from < ns ? gst_event_get_seqnum(seek) : GST_SEQNUM_INVALID;
        clipStart_ = ns;
    }
    if (!gst_element_send_event(playbin_.get(), seek)) seekTarget_.reset();
}

void GstMediaPlayer::setDisplaySize(DisplaySize size) {
    if (surface_) surface_->setDisplaySize(size);
}

bool GstMediaPlayer::mute() const { return muted_; }

void GstMediaPlayer::setMute(bool muted) {
    muted_ = muted;
    if (playbin_) g_object_set(playbin_.get(), "mute", muted ? TRUE : FALSE, nullptr);
}

bool GstMediaPlayer::controlPanel() const { return panel_; }

void GstMediaPlayer::setControlPanel(bool shown) {
    panel_ = shown;
    if (surface_) surface_->setControlPanel(shown);
    if (shown) {
        refreshBar();
        barTimer_.start();
    } else {
        barTimer_.stop();
    }
}

void GstMediaPlayer::refreshBar() {
    if (!surface_) return;
    surface_->setTimes(position(), duration());
    surface_->setPlaying(loaded_ && wantPlaying_);
}

void GstMediaPlayer::play() {
    if (!loaded_) return;
    wantPlaying_ = true;
    switch (run_) {
        case Run::Ready:
            beginFile();
            break;
        case Run::Prerolling:
            break;  // starts when prerolled
        case Run::Prerolled:
            gst_element_set_state(playbin_.get(), GST_STATE_PLAYING);
            break;
    }
    if (panel_) refreshBar();
}

void GstMediaPlayer::pause() {
    if (!loaded_) return;
    wantPlaying_ = false;
    if (run_ == Run::Prerolled) gst_element_set_state(playbin_.get(), GST_STATE_PAUSED);
    if (panel_) refreshBar();
}

void GstMediaPlayer::stop() {
    if (!loaded_) return;
    halt();
    if (surface_) surface_->clearFrame();
    if (panel_) refreshBar();
}

}  // namespace player::gst
