#include "player/gst/gst_media_player.h"

#include <gst/app/gstappsink.h>
#include <gst/audio/gstaudiobasesink.h>
#include <gst/base/gsttypefindhelper.h>
#include <gst/video/video.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>
#include <utility>

#include "player/gst/audio_sink.h"
#include "player/gst/video_sink.h"
#include "player/gst/video_widget.h"
#include "player/log_throttle.h"

namespace player::gst {

namespace {

// Small, and always the same: a larger soundfont installed later would cost 150 MB a file.
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int kBarRefreshMs = 250;
constexpr int kMallocArenas = 2;
// How long the engine's request for the next file may wait for the logic to take over the
// file before it: a short file is read whole as it starts, while the one before still
// sounds. Only that source thread waits (the sound plays on from the queues), and any halt
// releases it at once, before its pipeline's state changes.
constexpr std::chrono::milliseconds kNextFileWait{500};
constexpr int kWatchdogTickMs = 500;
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

// Why the name cannot be opened as a media file, empty when it is a regular file; stat
// alone, never open: a FIFO blocks open(). Only off the window's thread: a dead mount
// blocks stat too.
std::string notPlayable(const std::string& name) {
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) return "Resource not found.";
    return S_ISREG(st.st_mode) ? std::string() : "not a regular file";
}

// Why the engine need not even try the name: missing, not a regular file, empty or not
// readable, found by stat and access alone; empty when it may play. The texts are those
// the engine gives for the same files, so a queue of such files steps through without the
// engine's state changes.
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

// Long enough for a disk at rest or a share on the network; a mount that has died never
// answers at all.
constexpr auto kRefusalBound = std::chrono::milliseconds(50);

// Whether the file holds sound alone, judged by its first bytes rather than its name.
// The engine goes on to the next file without a gap only between such files: from or to
// a file with pictures, its switch stalled for good.
bool soundOnly(const std::string& name) {
    if (!notPlayable(name).empty()) return false;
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

// The audio output; `silent` tells whether it had to fall back to no sound at all.
ElementPtr makeAudioSink(const std::string& description, bool& silent) {
    silent = false;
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
    silent = description.empty();
    ElementPtr sink = makeElement("fakesink");
    if (sink) g_object_set(sink.get(), "sync", TRUE, nullptr);
    return sink;
}

// No sound output: said once a run on standard error, and on the surface as a note that
// leaves a video's picture free.
void tellSilent(VideoWidget* surface) {
    constexpr const char* kText = "No sound output: playing without sound";
    static bool told = false;
    if (!std::exchange(told, true)) std::fprintf(stderr, "channel-player: %s\n", kText);
    if (surface) surface->setNote(kText);
}

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// GLib and GStreamer log lines, the same one at most once a second: some inputs make the
// engine print a CRITICAL line without end, megabytes a second.
std::mutex logMutex;
LogThrottle& logThrottle() {
    static LogThrottle throttle;
    return throttle;
}
void printThrottled(const std::string& line) {
    std::lock_guard lock(logMutex);
    if (auto text = logThrottle().admit(line, LogThrottle::Clock::now()))
        std::fprintf(stderr, "%s\n", text->c_str());
}
void onGLibLog(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
    const char* kind = (level & G_LOG_LEVEL_ERROR)      ? "ERROR"
                       : (level & G_LOG_LEVEL_CRITICAL) ? "CRITICAL"
                       : (level & G_LOG_LEVEL_WARNING)  ? "WARNING"
                       : (level & G_LOG_LEVEL_MESSAGE)  ? "Message"
                                                        : nullptr;
    if (!kind) return;  // info and debug stay quiet, as by default
    printThrottled(std::string(domain ? domain : "") + "-" + kind +
                   " **: " + (message ? message : ""));
}
void onGstLog(GstDebugCategory* category, GstDebugLevel level, const gchar*, const gchar* function,
              gint line, GObject*, GstDebugMessage* message, gpointer) {
    const gchar* text = gst_debug_message_get(message);
    printThrottled(std::string(gst_debug_level_get_name(level)) + " " +
                   gst_debug_category_get_name(category) + " " + (function ? function : "") + ":" +
                   std::to_string(line) + " " + (text ? text : ""));
}

// MPEG video and MPEG sound get their own small decoders ahead of the general codec
// library's: loading that library and what it links maps some 40 MB into the process, and
// its decoders run threads with frame pools of their own. Only the registry's ranks
// change; no plugin is loaded here.
void preferSmallDecoders() {
    GstRegistry* registry = gst_registry_get();
    for (const char* name : {"mpeg2dec", "mpg123audiodec"}) {
        GstPluginFeature* feature = gst_registry_lookup_feature(registry, name);
        if (!feature) continue;
        if (gst_plugin_feature_get_rank(feature) <= GST_RANK_PRIMARY)
            gst_plugin_feature_set_rank(feature, GST_RANK_PRIMARY + 1);
        gst_object_unref(feature);
    }
}

}  // namespace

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

// Gapless hand-over. When the engine has read all of the current file it asks, on a
// streaming thread, for the next; the hinted name is handed over then if both files hold
// sound alone (from or to a file with pictures the engine's switch stalled for good).
// Once it starts, the logic decides through endOfStream whether it stays.
class GaplessHandOver {
  public:
    void setHint(const std::string& name) {
        std::lock_guard lock(mutex_);
        hint_ = name;
    }
    void setCurrent(const std::string& name) {
        std::lock_guard lock(mutex_);
        current_ = name;
        hint_.clear();
    }
    // Streaming thread: the uri to go on with, or empty to end as usual. Waits only a
    // moment for the logic to take over a prepared file that was read as it started, or
    // to finish taking it over: until then the hint for the file after is not there yet.
    std::string next() {
        std::unique_lock lock(mutex_);
        if (!prepared_.empty() || takingOver_) {
            const std::uint64_t seen = switches_;
            changed_.wait_for(lock, kNextFileWait,
                              [&] { return abandon_ || (switches_ != seen && !takingOver_); });
            if (abandon_ || !prepared_.empty() || takingOver_) return {};
        }
        if (hint_.empty()) return {};
        const std::string hint = hint_, current = current_;
        // The files are read without the lock: the window's thread takes it, and a read
        // may block (a dead mount).
        lock.unlock();
        std::string uri = fileUri(hint);
        if (uri.empty() || !soundOnly(current) || !soundOnly(hint)) return {};
        lock.lock();
        // Halted, or told of another file, meanwhile.
        if (abandon_ || hint_ != hint || current_ != current) return {};
        prepared_ = hint;
        preparedUri_ = uri;
        return uri;
    }
    // UI thread, at the start of another stream: the prepared file, if there is one.
    bool takePrepared(std::string& name, std::string& uri) {
        std::lock_guard lock(mutex_);
        if (prepared_.empty()) return false;
        name = std::move(prepared_);
        uri = std::move(preparedUri_);
        prepared_.clear();
        preparedUri_.clear();
        hint_.clear();
        takingOver_ = true;
        return true;
    }
    // The logic has had its say on a switch.
    void switched() {
        {
            std::lock_guard lock(mutex_);
            ++switches_;
            takingOver_ = false;
        }
        changed_.notify_all();
    }
    // Forgets the hint and the prepared file; whether one had been handed to the engine.
    bool reset() {
        std::lock_guard lock(mutex_);
        const bool ahead = !prepared_.empty();
        prepared_.clear();
        preparedUri_.clear();
        hint_.clear();
        takingOver_ = false;
        return ahead;
    }
    // Set while the streaming threads are being stopped: nothing waits then.
    void release(bool abandon) {
        {
            std::lock_guard lock(mutex_);
            abandon_ = abandon;
        }
        changed_.notify_all();
    }
    bool preparing() {
        std::lock_guard lock(mutex_);
        return !prepared_.empty();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string hint_, current_, prepared_, preparedUri_;
    std::uint64_t switches_ = 0;
    bool takingOver_ = false;  // between takePrepared and switched
    bool abandon_ = false;
};

// What the engine's callbacks reach. The player is let go of (under the lock) before a
// pipeline is given up, so no callback of an old pipeline touches a player gone since.
struct Hooks {
    std::mutex mutex;
    GstMediaPlayer* player = nullptr;
    Pipeline* pipeline = nullptr;
    // The generation of what the pipeline runs now; set by its worker once the streaming
    // threads of what ran before have stopped.
    std::atomic<std::uint64_t> generation{0};
    std::atomic<bool> programStream{false};
    std::atomic<bool> nextProgramStream{false};
    // When the source last handed on part of the file (steady milliseconds).
    std::atomic<std::int64_t> lastReadMs{0};
    SeekClip clip;
    GaplessHandOver gapless;

    static GstBusSyncReply onBusSync(GstBus* bus, GstMessage* message, gpointer self);
    static GstFlowReturn onNewPreroll(GstAppSink* sink, gpointer self);
    static GstFlowReturn onNewSample(GstAppSink* sink, gpointer self);
    static void onElementSetup(GstElement* playbin, GstElement* element, gpointer self);
    static void onAboutToFinish(GstElement* playbin, gpointer self);
    static void onSourceSetup(GstElement* playbin, GstElement* source, gpointer self);
    static GstPadProbeReturn onSourceData(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    static GstPadProbeReturn onSinkEvent(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    void takeFrame(GstSample* sample);
};

// One playbin and the thread that makes its state changes, so that a change that blocks
// (an open() that never returns, a sound server that does not answer) blocks that thread
// alone. A stuck pipeline is given up: it finishes its jobs, goes NULL and is freed on its
// own thread whenever it gets there.
class Pipeline {
  public:
    Pipeline(const std::string& audioSink, bool muted, std::shared_ptr<ViewTarget> view);
    ~Pipeline();
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    GstElement* playbin() const { return playbin_.get(); }
    Hooks& hooks() { return *hooks_; }
    // The pictures' own size, as the video output last saw it.
    PictureSize naturalSize() const { return video_ ? video_->natural() : PictureSize{}; }
    // Runs `job` on the worker after every job posted before.
    void post(std::function<void()> job);
    // A job has run for longer than the state change bound.
    bool stuck() const {
        const std::int64_t since = busySince_.load();
        return since != 0 && nowMs() - since > GstMediaPlayer::kStateChangeBoundMs;
    }
    bool busy() const { return busySince_.load() != 0; }
    // The audio output fell back to silence.
    bool silent() const { return silent_.load(); }
    // Lets go of the player, then goes NULL and is freed on the worker; waits up to
    // `wait` for that.
    static void retire(std::shared_ptr<Pipeline> self, std::chrono::milliseconds wait);

  private:
    void run();
    void makeSinks(const std::string& audioSink, std::shared_ptr<ViewTarget> view);

    ElementPtr playbin_;
    std::unique_ptr<VideoSink> video_;  // made on the worker, before any stream
    BusPtr bus_;
    std::unique_ptr<Hooks> hooks_ = std::make_unique<Hooks>();
    std::atomic<bool> silent_{false};
    std::atomic<std::int64_t> busySince_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool quit_ = false;
    std::shared_ptr<Pipeline> keepAlive_;
    std::shared_ptr<std::promise<void>> retired_;
    std::thread thread_;
};

Pipeline::Pipeline(const std::string& audioSink, bool muted, std::shared_ptr<ViewTarget> view) {
    hooks_->pipeline = this;
    playbin_ = makeElement("playbin");
    if (!playbin_) return;
    // The sound server's clock stood still after a pause on a null sink, and the
    // pictures with it for as long as the pause had lasted; the sink slaves to this.
    GstClock* clock = gst_system_clock_obtain();
    gst_pipeline_use_clock(GST_PIPELINE(playbin_.get()), clock);
    gst_object_unref(clock);
    g_object_set(playbin_.get(), "mute", muted ? TRUE : FALSE, nullptr);
    g_signal_connect(playbin_.get(), "element-setup", G_CALLBACK(&Hooks::onElementSetup),
                     hooks_.get());
    g_signal_connect(playbin_.get(), "about-to-finish", G_CALLBACK(&Hooks::onAboutToFinish),
                     hooks_.get());
    g_signal_connect(playbin_.get(), "source-setup", G_CALLBACK(&Hooks::onSourceSetup),
                     hooks_.get());
    bus_.reset(gst_element_get_bus(playbin_.get()));
    gst_bus_set_sync_handler(bus_.get(), &Hooks::onBusSync, hooks_.get(), nullptr);
    thread_ = std::thread([this] {
        run();
        std::shared_ptr<std::promise<void>> done;
        std::shared_ptr<Pipeline> last;
        {
            std::lock_guard lock(mutex_);
            done = std::move(retired_);
            last = std::move(keepAlive_);
        }
        last.reset();  // may free this pipeline
        if (done) done->set_value();
    });
    // Opening the audio output talks to the sound server: on the worker too.
    post([this, audioSink, view = std::move(view)] {
        makeSinks(audioSink, view);
        // Opens the sinks once; every file after this only goes READY -> PLAYING.
        gst_element_set_state(playbin_.get(), GST_STATE_READY);
    });
}

// Every sink and every sink property is chosen here.
void Pipeline::makeSinks(const std::string& audioSink, std::shared_ptr<ViewTarget> view) {
    const auto watch = [this](GstElement* sink) {
        GstPad* pad = gst_element_get_static_pad(sink, "sink");
        if (!pad) return;
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &Hooks::onSinkEvent,
                          hooks_.get(), nullptr);
        gst_object_unref(pad);
    };
    // Our own surface always: the automatic choice has crashed without a display.
    // Each picture is scaled to the size shown before it leaves the engine.
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = &Hooks::onNewPreroll;
    callbacks.new_sample = &Hooks::onNewSample;
    video_ = std::make_unique<VideoSink>(std::move(view), callbacks, hooks_.get());
    if (GstElement* video = video_->element()) {
        g_object_set(playbin_.get(), "video-sink", video, nullptr);
        watch(video);
    }
    bool silent = false;
    if (ElementPtr audio = makeAudioSink(audioSink, silent)) {
        // Slaved to the pipeline's clock, the sink skipped samples whenever the sound
        // server took the stream later than that clock said (its start, and its large
        // blocks under a large latency), so the start of files was lost.
        // A fresh stream waits, corked, until its first data is in (audio_sink.h). The
        // server's sink still runs ahead by about half the stream's buffer at its start,
        // and what lies behind is dropped: an 80 ms buffer keeps that short and still
        // plays without gaps under full load.
        if (GST_IS_AUDIO_BASE_SINK(audio.get())) {
            gst_audio_base_sink_set_slave_method(GST_AUDIO_BASE_SINK(audio.get()),
                                                 GST_AUDIO_BASE_SINK_SLAVE_NONE);
            g_object_set(audio.get(), "buffer-time", gint64{80000}, nullptr);
            holdStartUntilFirstData(audio.get());
        }
        g_object_set(playbin_.get(), "audio-sink", audio.get(), nullptr);
        watch(audio.get());
    }
    silent_ = silent;
}

Pipeline::~Pipeline() {
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();  // freed by its own worker, which ends right after
        else
            thread_.join();
    }
    if (playbin_) {
        gst_element_set_state(playbin_.get(), GST_STATE_NULL);
        g_signal_handlers_disconnect_by_data(playbin_.get(), hooks_.get());
    }
    if (bus_) gst_bus_set_sync_handler(bus_.get(), nullptr, nullptr, nullptr);
}

void Pipeline::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (busySince_.load() == 0) busySince_ = nowMs();
    }
    wake_.notify_one();
}

void Pipeline::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        busySince_ = nowMs();
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
        if (jobs_.empty()) busySince_ = 0;
    }
}

void Pipeline::retire(std::shared_ptr<Pipeline> self, std::chrono::milliseconds wait) {
    if (!self) return;
    {
        std::lock_guard lock(self->hooks_->mutex);
        self->hooks_->player = nullptr;
    }
    self->hooks_->gapless.release(true);
    if (!self->thread_.joinable()) return;
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    Pipeline* raw = self.get();
    {
        std::lock_guard lock(raw->mutex_);
        raw->jobs_.push_back([raw] { gst_element_set_state(raw->playbin_.get(), GST_STATE_NULL); });
        raw->quit_ = true;
        // The worker holds the last reference and frees the pipeline once it is through.
        raw->keepAlive_ = std::move(self);
        raw->retired_ = std::move(done);
    }
    raw->wake_.notify_one();
    finished.wait_for(wait);
}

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
    QMetaObject::invokeMethod(
        player,
        [player, held, generation, from] { player->handleMessage(held.get(), generation, from); },
        Qt::QueuedConnection);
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

void Hooks::onElementSetup(GstElement*, GstElement* element, gpointer data) {
    GstElementFactory* factory = gst_element_get_factory(element);
    auto* self = static_cast<Hooks*>(data);
    limitDecoderThreads(element);
    if (factory && std::strcmp(GST_OBJECT_NAME(factory), "mpegpsdemux") == 0)
        (self->gapless.preparing() ? self->nextProgramStream : self->programStream) = true;
    if (!factory || std::strcmp(GST_OBJECT_NAME(factory), "fluiddec") != 0) return;
    std::error_code ec;
    if (std::filesystem::exists(kSoundFont, ec))
        g_object_set(element, "soundfont", kSoundFont, nullptr);
}

void Hooks::onAboutToFinish(GstElement* playbin, gpointer data) {
    auto* self = static_cast<Hooks*>(data);
    const std::string uri = self->gapless.next();
    if (uri.empty()) return;
    self->nextProgramStream = false;
    g_object_set(playbin, "uri", uri.c_str(), nullptr);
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
    std::lock_guard hold(mutex);
    GstMediaPlayer* target = player;
    if (!target) return;
    {
        std::lock_guard lock(target->frameMutex_);
        target->latestFrame_ = std::move(image);
        target->latestNatural_ = natural;
        target->latestGeneration_ = generation.load();
    }
    if (!target->framePosted_.exchange(true))
        QMetaObject::invokeMethod(
            target, [target] { target->handleFrame(); }, Qt::QueuedConnection);
}

void initEngine(int* argc, char*** argv) {
    static std::once_flag once;
    std::call_once(once, [&] {
        // Every file starts fresh streaming threads, and glibc gave each its own heap
        // that kept what it had freed: resident memory grew by file switch without a leak.
        mallopt(M_ARENA_MAX, kMallocArenas);
        if (!gst_is_initialized()) gst_init(argc, argv);
        preferSmallDecoders();
        g_log_set_default_handler(&onGLibLog, nullptr);
        gst_debug_remove_log_function(gst_debug_log_default);
        gst_debug_add_log_function(&onGstLog, nullptr, nullptr);
    });
}

// --- UI thread: posts requests to the pipeline's worker and reads state ---

GstMediaPlayer::GstMediaPlayer(VideoWidget& surface, const std::string& audioSink)
    : surface_(&surface), audioSink_(audioSink), refusalCheck_(refusedAtOnce, kRefusalBound) {
    initEngine(nullptr, nullptr);
    pipeline_ = freshPipeline();
    surface.onPlay = [this] { play(); };
    surface.onPause = [this] { pause(); };
    surface.onStop = [this] { stop(); };
    surface.onSeek = [this](double seconds) { setPosition(seconds); };
    barTimer_.setInterval(kBarRefreshMs);
    QObject::connect(&barTimer_, &QTimer::timeout, this, [this] { refreshBar(); });
    watchdog_.setInterval(kWatchdogTickMs);
    QObject::connect(&watchdog_, &QTimer::timeout, this, [this] { checkProgress(); });
}

GstMediaPlayer::~GstMediaPlayer() {
    barTimer_.stop();
    watchdog_.stop();
    listener_ = nullptr;
    if (surface_) {
        surface_->onPlay = nullptr;
        surface_->onPause = nullptr;
        surface_->onStop = nullptr;
        surface_->onSeek = nullptr;
    }
    // Calls already queued to this thread are dropped with the QObject.
    Pipeline::retire(std::move(pipeline_), std::chrono::milliseconds(kStateChangeBoundMs));
}

std::shared_ptr<Pipeline> GstMediaPlayer::freshPipeline() {
    auto pipeline = std::make_shared<Pipeline>(
        audioSink_, muted_, surface_ ? surface_->viewTarget() : std::make_shared<ViewTarget>());
    if (!pipeline->playbin()) return pipeline;
    std::lock_guard lock(pipeline->hooks().mutex);
    pipeline->hooks().player = this;
    return pipeline;
}

void GstMediaPlayer::setNextFileName(const std::string& name) {
    pipeline_->hooks().gapless.setHint(name);
}

void GstMediaPlayer::handleFrame() {
    framePosted_ = false;
    QImage frame;
    PictureSize natural;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(frameMutex_);
        frame = std::move(latestFrame_);
        latestFrame_ = QImage();
        natural = latestNatural_;
        generation = latestGeneration_;
    }
    // Opening with a held seek, the preroll frame is from the file's start, not from
    // where it is going: the picture before stays until the seek's own.
    const bool showing = (state_ == PlayerState::Opening && !pendingSeek_) ||
                         state_ == PlayerState::Paused || state_ == PlayerState::Playing;
    if (frame.isNull() || generation != generation_ || !showing || !surface_) return;
    surface_->setFrame(std::move(frame), QSize(natural.width, natural.height));
}

void GstMediaPlayer::handleMessage(GstMessage* message, std::uint64_t generation,
                                   const Pipeline* from) {
    // Anything from a file replaced or halted since, or from a pipeline given up, is stale.
    if (generation != generation_ || from != pipeline_.get()) return;
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ASYNC_DONE:
            transition({Event::Prerolled});
            break;
        case GST_MESSAGE_ERROR: {
            GError* raw = nullptr;
            gst_message_parse_error(message, &raw, nullptr);
            std::unique_ptr<GError, GErrorDeleter> error(raw);
            transition({Event::Error,
                        error && error->message ? error->message : "Internal data stream error."});
            break;
        }
        case GST_MESSAGE_STREAM_START: {
            // Every file's streams share one group; another group is the prepared file.
            guint group = 0;
            const bool grouped = gst_message_parse_group_id(message, &group);
            const bool another = streamStarted_ && (!grouped || group_ != group);
            streamStarted_ = true;
            group_ = grouped ? std::optional<guint>(group) : std::nullopt;
            if (another) transition({Event::NextStarted});
            break;
        }
        case GST_MESSAGE_EOS:
            transition({Event::EndOfStream});
            break;
        default:
            break;
    }
}

// The transition function. Rows are states, columns what happens; "-" is ignored.
// clang-format off
//
//          | SetFile | Clear | Play          | Pause    | Stop    | Seek     | Prerolled
// Empty    | Opening | Empty | -             | -        | -       | -        | -
// Failed   | Opening | Empty | -             | -        | -       | -        | -
// Stopped  | Opening | Empty | Opening, on   | -        | -       | held     | -
// Opening  | Opening | Empty | wish on       | wish off | Stopped | held     | Playing or Paused (1)
// Paused   | Opening | Empty | Playing or    | (2)      | Stopped | seek (2) | seek done (2)
//          |         |       | Opening (2),  |          |         |          |
//          |         |       | at end (4)    |          |         |          |
// Playing  | Opening | Empty | -             | Paused   | Stopped | seek     | seek done
//
//          | Error  | EndOfStream | Stalled | NextStarted
// Empty    | Failed | -           | -       | -
// Failed   | Failed | -           | -       | -
// Stopped  | Failed | -           | -       | -
// Opening  | Failed | -           | Failed  | -
// Paused   | Failed | -           | -       | -
// Playing  | Failed | Paused, end | Failed  | (3)
//
// clang-format on
// (1) the held seek is applied first, in PAUSED, so playing starts from it.
// (2) after having played, a seek while paused shows its picture at once and Play then
//     restarts the file (Opening) from that point, once the seek is done: resumed after
//     a flushing seek, the sound server's stream stayed silent. Pause before then
//     cancels that Play. While Opening with a held seek, the picture shown before stays
//     up.
// (3) the file before has ended: the listener takes the prepared file over (Playing on
//     it), starts another (Opening), or nothing (Stopped).
// (4) played to its end: Play goes on from there, where nothing is left, so Playing and
//     at once (queued) the end of stream again. The listener decides what follows.
// Bad names, non-regular files and engine errors all arrive as Error, never from inside
// the call that caused them.
void GstMediaPlayer::transition(const Input& in) {
    const PlayerState was = state_;
    const bool loaded = was == PlayerState::Stopped || was == PlayerState::Opening ||
                        was == PlayerState::Paused || was == PlayerState::Playing;
    // Play keeps it: Play at the end reports the end again at once.
    if (in.event == Event::SetFile || in.event == Event::Clear || in.event == Event::Stop ||
        in.event == Event::Seek)
        atEnd_ = false;
    // A new file keeps the flag until it has opened: from one video to the next the
    // screensaver stays held off.
    if (in.event == Event::Clear) picture_ = false;
    switch (in.event) {
        case Event::SetFile:
            // stat and access wait on a dead mount: no answer within the bound leaves the
            // name to the engine, whose reading and watchdog run off this thread.
            if (std::string reason = refusalCheck_.ask(in.text).value_or(std::string());
                !reason.empty()) {
                refuse(in.text, reason);
                break;
            }
            halt(false);
            name_ = in.text;
            startFile();
            break;
        case Event::Clear:
            halt(true);
            uri_.clear();
            state_ = PlayerState::Empty;
            break;
        case Event::Play:
            if (was == PlayerState::Stopped) {
                wantPlaying_ = true;
                state_ = PlayerState::Opening;
                const std::uint64_t generation = generation_;
                auto pipeline = pipeline_;
                pipeline_->post([pipeline, generation] {
                    pipeline->hooks().generation = generation;
                    gst_element_set_state(pipeline->playbin(), GST_STATE_PAUSED);
                });
            } else if (was == PlayerState::Opening) {
                wantPlaying_ = true;
            } else if (was == PlayerState::Paused && reopenAt_) {
                // Once the seek in flight has shown its picture, which stays up meanwhile.
                if (seekTarget_) {
                    playAfterSeek_ = true;
                    const std::uint64_t generation = generation_;
                    QTimer::singleShot(kStateChangeBoundMs, this, [this, generation] {
                        if (generation == generation_ && playAfterSeek_) reopen();
                    });
                } else {
                    reopen();
                }
            } else if (was == PlayerState::Paused && atEnd_) {
                state_ = PlayerState::Playing;
                const std::uint64_t generation = generation_;
                QMetaObject::invokeMethod(
                    this,
                    [this, generation] {
                        if (generation == generation_ && atEnd_) transition({Event::EndOfStream});
                    },
                    Qt::QueuedConnection);
            } else if (was == PlayerState::Paused) {
                state_ = PlayerState::Playing;
                hasPlayed_ = true;
                setPipelineState(GST_STATE_PLAYING);
            }
            break;
        case Event::Pause:
            if (was == PlayerState::Opening) wantPlaying_ = false;
            playAfterSeek_ = false;
            if (was == PlayerState::Playing) {
                state_ = PlayerState::Paused;
                setPipelineState(GST_STATE_PAUSED);
            }
            break;
        case Event::Stop:
            if (was == PlayerState::Opening || was == PlayerState::Paused ||
                was == PlayerState::Playing)
                halt(true);
            break;
        case Event::Seek:
            if (!loaded) break;
            if (was == PlayerState::Stopped || was == PlayerState::Opening) {
                pendingSeek_ = in.seconds;  // applied once the file has prerolled
            } else {
                atEnd_ = false;
                // Paused after having played: the picture at the new point now, the
                // restart from it at Play (2).
                if (was == PlayerState::Paused && hasPlayed_) reopenAt_ = in.seconds;
                seekNow(in.seconds);
            }
            break;
        case Event::Prerolled:
            if (was == PlayerState::Opening) {
                hasPlayed_ = false;
                reopenAt_.reset();
                gint videoStreams = 0;
                g_object_get(pipeline_->playbin(), "n-video", &videoStreams, nullptr);
                picture_ = videoStreams > 0;
                if (videoStreams == 0 && surface_) surface_->clearFrame();
                if (pendingSeek_) {
                    const double seconds = *pendingSeek_;
                    pendingSeek_.reset();
                    seekNow(seconds);
                }
                state_ = wantPlaying_ ? PlayerState::Playing : PlayerState::Paused;
                if (wantPlaying_) {
                    hasPlayed_ = true;
                    setPipelineState(GST_STATE_PLAYING);
                }
            } else {
                seekTarget_.reset();
                if (playAfterSeek_) reopen();
            }
            break;
        case Event::Error:
        case Event::Stalled:
            if (in.event == Event::Stalled && was != PlayerState::Opening &&
                was != PlayerState::Playing)
                break;
            if (loaded || was == PlayerState::Empty || was == PlayerState::Failed)
                enterFailed(in.text);
            break;
        case Event::EndOfStream:
            if (was != PlayerState::Playing) break;
            state_ = PlayerState::Paused;
            atEnd_ = true;
            if (listener_) listener_->endOfStream();
            break;
        case Event::NextStarted:
            if (was == PlayerState::Playing) startPrepared();
            break;
    }
    if (state_ != was || in.event == Event::Seek) {
        watch_.restart(state_ == PlayerState::Opening   ? StallWatch::Phase::Opening
                       : state_ == PlayerState::Playing ? StallWatch::Phase::Playing
                                                        : StallWatch::Phase::Off,
                       nowMs());
    }
    const bool watched = state_ == PlayerState::Opening || state_ == PlayerState::Playing;
    if (watched && !watchdog_.isActive()) watchdog_.start();
    if (!watched) watchdog_.stop();
    if (panel_) refreshBar();
    noticeActivity();
}

PlayState GstMediaPlayer::playState() const {
    switch (state_) {
        case PlayerState::Opening:
            return wantPlaying_ ? PlayState::Playing : PlayState::Paused;
        case PlayerState::Paused:
            if (atEnd_) return PlayState::Stopped;
            return playAfterSeek_ ? PlayState::Playing : PlayState::Paused;
        case PlayerState::Playing:
            return PlayState::Playing;
        default:
            return PlayState::Stopped;
    }
}

// Told after the event, never from inside the call that changed it.
void GstMediaPlayer::noticeActivity() {
    if (activityPosted_ || (playState() == toldState_ && picture_ == toldPicture_)) return;
    activityPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            activityPosted_ = false;
            toldState_ = playState();
            toldPicture_ = picture_;
            if (onActivity) onActivity();
        },
        Qt::QueuedConnection);
}

void GstMediaPlayer::reopen() {
    const double from = reopenAt_.value_or(0);
    halt(false);
    pendingSeek_ = from;
    transition({Event::Play});
}

void GstMediaPlayer::setPipelineState(GstState state) {
    auto pipeline = pipeline_;
    pipeline_->post([pipeline, state] { gst_element_set_state(pipeline->playbin(), state); });
}

void GstMediaPlayer::checkProgress() {
    if (state_ != PlayerState::Opening && state_ != PlayerState::Playing) return;
    // A worker stuck in a state change is the sound server's or the file system's delay,
    // not the file's: once it answers, the file goes on.
    if (pipeline_->busy()) {
        watch_.excuse(nowMs());
        return;
    }
    watch_.read(pipeline_->hooks().lastReadMs.load());
    if (watch_.stalled(position(), nowMs())) transition({Event::Stalled, "playback stalled"});
}

void GstMediaPlayer::enterFailed(const std::string& reason) {
    const std::string text = "Cannot play " + name_ + ": " + reason;
    if (!uri_.empty()) {
        halt(true);
        // READY alone leaves the failed source half set up and the next file fails too.
        auto pipeline = pipeline_;
        pipeline_->post([pipeline] { gst_element_set_state(pipeline->playbin(), GST_STATE_NULL); });
    } else if (surface_) {
        surface_->clearFrame();  // the engine never had the file: nothing to halt
    }
    state_ = PlayerState::Failed;
    picture_ = false;
    if (surface_) surface_->setMessage(text);
    if (listener_) listener_->playError(text);
}

// A file the engine need not try: what played stops, an idle pipeline is left alone, and
// the error follows as for any other file.
void GstMediaPlayer::refuse(const std::string& name, const std::string& reason) {
    if (state_ == PlayerState::Empty || state_ == PlayerState::Failed) {
        ++generation_;
        pipeline_->hooks().gapless.reset();
        switching_ = false;
    } else {
        halt(true);
    }
    name_ = name;
    uri_.clear();
    state_ = PlayerState::Empty;
    if (surface_) surface_->setMessage({});
    failLater(reason);
}

void GstMediaPlayer::failLater(const std::string& reason) {
    const std::uint64_t generation = generation_;
    QMetaObject::invokeMethod(
        this,
        [this, generation, reason] {
            if (generation == generation_) transition({Event::Error, reason});
        },
        Qt::QueuedConnection);
}

void GstMediaPlayer::startPrepared() {
    Hooks& hooks = pipeline_->hooks();
    if (!hooks.gapless.takePrepared(switchName_, switchUri_)) return;  // a stream of this file
    hooks.programStream = hooks.nextProgramStream.load();
    pendingSeek_.reset();
    seekTarget_.reset();
    // The file before has ended. The logic either starts the prepared file (taken over
    // as it plays), starts another (a normal restart), or nothing.
    switching_ = true;
    if (listener_) listener_->endOfStream();
    if (switching_) {
        halt(true);
        state_ = PlayerState::Stopped;
    }
    hooks.gapless.switched();
}

void GstMediaPlayer::halt(bool clearScreen) {
    Hooks& hooks = pipeline_->hooks();
    // No streaming thread may wait for this thread while the worker stops them.
    hooks.gapless.release(true);
    const bool ahead = hooks.gapless.reset() || switching_;
    switching_ = false;
    streamStarted_ = false;
    group_.reset();
    ++generation_;
    const std::uint64_t generation = generation_;
    // The engine's next file was never started: Play starts this one again.
    const std::string restore = ahead ? uri_ : std::string();
    auto pipeline = pipeline_;
    pipeline_->post([pipeline, generation, restore] {
        // READY joins the streaming threads: whatever they post from now on is new.
        gst_element_set_state(pipeline->playbin(), GST_STATE_READY);
        pipeline->hooks().gapless.release(false);
        pipeline->hooks().generation = generation;
        if (!restore.empty()) g_object_set(pipeline->playbin(), "uri", restore.c_str(), nullptr);
    });
    if (state_ != PlayerState::Empty && state_ != PlayerState::Failed)
        state_ = PlayerState::Stopped;
    wantPlaying_ = false;
    hasPlayed_ = false;
    atEnd_ = false;
    reopenAt_.reset();
    playAfterSeek_ = false;
    pendingSeek_.reset();
    seekTarget_.reset();
    if (clearScreen && surface_) surface_->clearFrame();
}

void GstMediaPlayer::startFile() {
    uri_.clear();
    state_ = PlayerState::Empty;
    if (surface_) surface_->setMessage({});
    if (!pipeline_->playbin()) {
        failLater("The media engine is not installed.");
        return;
    }
    std::string uri = fileUri(name_);
    if (uri.empty()) {
        failLater("Resource not found.");
        return;
    }
    // A stuck pipeline is given up; a silent one is tried again, the sound server may
    // have come since.
    if (pipeline_->stuck() || pipeline_->silent()) {
        Pipeline::retire(std::move(pipeline_), std::chrono::milliseconds(0));
        pipeline_ = freshPipeline();
        ++generation_;
    }
    uri_ = uri;
    state_ = PlayerState::Opening;
    wantPlaying_ = true;
    pipeline_->hooks().gapless.setCurrent(name_);
    pipeline_->hooks().programStream = false;
    const std::uint64_t generation = generation_;
    auto pipeline = pipeline_;
    QPointer<GstMediaPlayer> self(this);
    const std::string name = name_;
    pipeline_->post([pipeline, generation, uri, name, self] {
        pipeline->hooks().generation = generation;
        std::string refusal = notPlayable(name);
        const bool regular = refusal.empty();
        const bool silent = pipeline->silent();
        QMetaObject::invokeMethod(
            self,
            [self, generation, refusal = std::move(refusal), silent] {
                if (!self || generation != self->generation_) return;
                if (!refusal.empty())
                    self->transition({Event::Error, refusal});
                else if (silent)
                    tellSilent(self->surface_);
            },
            Qt::QueuedConnection);
        if (!regular) return;
        g_object_set(pipeline->playbin(), "uri", uri.c_str(), nullptr);
        // Preroll paused, so that a seek asked for meanwhile starts from its own position.
        if (gst_element_set_state(pipeline->playbin(), GST_STATE_PAUSED) ==
            GST_STATE_CHANGE_FAILURE) {
            QMetaObject::invokeMethod(
                self,
                [self, generation] {
                    // Only if no engine error came first.
                    if (self && generation == self->generation_ &&
                        self->state_ != PlayerState::Failed)
                        self->transition({Event::Error, "The file cannot be opened."});
                },
                Qt::QueuedConnection);
        }
    });
}

void GstMediaPlayer::setFileName(const std::string& name) {
    if (switching_ && name == switchName_) {
        // Already playing: the engine went on to it without a gap.
        switching_ = false;
        name_ = name;
        uri_ = std::move(switchUri_);
        pipeline_->hooks().gapless.setCurrent(name);
        if (surface_) {
            surface_->setMessage({});
            gint videoStreams = 0;
            g_object_get(pipeline_->playbin(), "n-video", &videoStreams, nullptr);
            if (videoStreams == 0) surface_->clearFrame();
        }
        if (panel_) refreshBar();
        return;
    }
    if (name.empty() || name == "Stop") {
        name_ = name;
        if (surface_) surface_->setMessage({});
        transition({Event::Clear});
        return;
    }
    transition({Event::SetFile, name});
}

double GstMediaPlayer::position() const {
    if (state_ != PlayerState::Opening && state_ != PlayerState::Paused &&
        state_ != PlayerState::Playing && state_ != PlayerState::Stopped)
        return 0;
    if (pendingSeek_) return *pendingSeek_;
    if (seekTarget_) return *seekTarget_;
    if (state_ != PlayerState::Paused && state_ != PlayerState::Playing) return 0;
    gint64 ns = 0;
    if (!gst_element_query_position(pipeline_->playbin(), GST_FORMAT_TIME, &ns) || ns < 0) return 0;
    return static_cast<double>(ns) / GST_SECOND;
}

double GstMediaPlayer::duration() const {
    if (state_ != PlayerState::Paused && state_ != PlayerState::Playing) return 0;
    gint64 ns = 0;
    if (!gst_element_query_duration(pipeline_->playbin(), GST_FORMAT_TIME, &ns) || ns < 0) return 0;
    return static_cast<double>(ns) / GST_SECOND;
}

void GstMediaPlayer::setPosition(double seconds) {
    if (!std::isfinite(seconds)) return;
    transition({Event::Seek, {}, std::max(0.0, seconds)});
}

void GstMediaPlayer::seekNow(double seconds) {
    seekTarget_ = seconds;
    Hooks& hooks = pipeline_->hooks();
    const auto ns = static_cast<GstClockTime>(std::llround(seconds * GST_SECOND));
    const GstClockTime from = SeekClip::from(ns, hooks.programStream);
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    GstEvent* seek = gst_event_new_seek(1.0, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET,
                                        static_cast<gint64>(from), GST_SEEK_TYPE_NONE, -1);
    hooks.clip.expect(from < ns ? gst_event_get_seqnum(seek) : GST_SEQNUM_INVALID, ns);
    auto pipeline = pipeline_;
    // A flushing seek waits for the sinks, the sound server's among them.
    pipeline_->post([pipeline, seek] { gst_element_send_event(pipeline->playbin(), seek); });
}

void GstMediaPlayer::setDisplaySize(DisplaySize size) {
    if (surface_) surface_->setDisplaySize(size);
}

bool GstMediaPlayer::mute() const { return muted_; }

void GstMediaPlayer::setMute(bool muted) {
    muted_ = muted;
    if (pipeline_->playbin())
        g_object_set(pipeline_->playbin(), "mute", muted ? TRUE : FALSE, nullptr);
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
    surface_->setPlaying(state_ == PlayerState::Playing || playAfterSeek_ ||
                         (state_ == PlayerState::Opening && wantPlaying_));
}

void GstMediaPlayer::play() { transition({Event::Play}); }
void GstMediaPlayer::pause() { transition({Event::Pause}); }
void GstMediaPlayer::stop() { transition({Event::Stop}); }

}  // namespace player::gst
