#include "player/gst/pipeline.h"

#include <gst/audio/gstaudiobasesink.h>

#include <cstring>
#include <utility>

#include "player/gst/sinks.h"

namespace player::gst {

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
    // The bin of the outputs, made with playbin: its pads see each stream's end.
    if (GstIterator* children = gst_bin_iterate_elements(GST_BIN(playbin_.get()))) {
        GValue item = G_VALUE_INIT;
        while (!outputs_ && gst_iterator_next(children, &item) == GST_ITERATOR_OK) {
            auto* child = GST_ELEMENT(g_value_get_object(&item));
            GstElementFactory* factory = gst_element_get_factory(child);
            if (factory && std::strcmp(GST_OBJECT_NAME(factory), "playsink") == 0)
                outputs_.reset(GST_ELEMENT(gst_object_ref(child)));
            g_value_reset(&item);
        }
        g_value_unset(&item);
        gst_iterator_free(children);
    }
    if (outputs_)
        g_signal_connect(outputs_.get(), "pad-added", G_CALLBACK(&Hooks::onOutputPad),
                         hooks_.get());
    bus_.reset(gst_element_get_bus(playbin_.get()));
    gst_bus_set_sync_handler(bus_.get(), &Hooks::onBusSync, hooks_.get(), nullptr);
    thread_ = std::thread([this] {
        run();
        std::shared_ptr<Pipeline> last;
        {
            std::lock_guard lock(mutex_);
            last = std::move(keepAlive_);
        }
        const bool retired = last != nullptr;
        last.reset();  // may free this pipeline
        if (retired) --retiredAlive_;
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
    // Each picture is scaled to the size shown before it leaves the engine, and before
    // the queue ahead of the sink (video_sink.h).
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = &Hooks::onNewPreroll;
    callbacks.new_sample = &Hooks::onNewSample;
    video_ = std::make_unique<VideoSink>(std::move(view), callbacks, hooks_.get());
    if (GstElement* video = video_->sink()) {
        g_object_set(playbin_.get(), "video-filter", video_->scaler(), "video-sink", video,
                     nullptr);
        watch(video);
        // The application sink's own pad: nothing between it and the pictures' hand-over
        // could reorder them with the flush.
        if (GstPad* pad = gst_element_get_static_pad(video, "sink")) {
            gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_FLUSH, &Hooks::onPictureFlush,
                              hooks_.get(), nullptr);
            gst_object_unref(pad);
        }
    }
    bool silent = false;
    if (ElementPtr audio = makeAudioSink(audioSink, silent)) {
        // Slaved to the pipeline's clock, the sink skipped samples whenever the sound
        // server took the stream later than that clock said (its start, and its large
        // blocks under a large latency), so the start of files was lost.
        // A fresh stream stays corked until its buffer is full (pulse_output.h); an
        // 80 ms buffer plays without gaps under full load.
        if (GST_IS_AUDIO_BASE_SINK(audio.get())) {
            gst_audio_base_sink_set_slave_method(GST_AUDIO_BASE_SINK(audio.get()),
                                                 GST_AUDIO_BASE_SINK_SLAVE_NONE);
            g_object_set(audio.get(), "buffer-time", gint64{80000}, nullptr);
        }
        g_object_set(playbin_.get(), "audio-sink", audio.get(), nullptr);
        watch(audio.get());
        if (GstPad* pad = gst_element_get_static_pad(audio.get(), "sink")) {
            gst_pad_add_probe(pad,
                              static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER |
                                                           GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM |
                                                           GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                              &Hooks::onSound, hooks_.get(), nullptr);
            gst_object_unref(pad);
        }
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
    if (outputs_) g_signal_handlers_disconnect_by_data(outputs_.get(), hooks_.get());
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

void Pipeline::retire(std::shared_ptr<Pipeline> self) {
    if (!self) return;
    {
        std::lock_guard lock(self->hooks_->mutex);
        self->hooks_->player = nullptr;
    }
    self->hooks_->gapless.reset();
    if (!self->thread_.joinable()) return;
    ++retiredAlive_;
    Pipeline* raw = self.get();
    std::lock_guard lock(raw->mutex_);
    raw->jobs_.push_back([raw] { gst_element_set_state(raw->playbin_.get(), GST_STATE_NULL); });
    raw->quit_ = true;
    // The worker holds the last reference and frees the pipeline once it is through.
    raw->keepAlive_ = std::move(self);
    // Under the lock: once it is let go, the worker may free the pipeline, and the
    // condition with it, before a notify made after would have returned.
    raw->wake_.notify_one();
}

}  // namespace player::gst
