#include "player/gst/pulse_stream.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace player::gst {

class PulseLoop {
  public:
    // The running loop, made when the first stream needs it and stopped with the last.
    static std::shared_ptr<PulseLoop> shared() {
        static std::mutex mutex;
        static std::weak_ptr<PulseLoop> current;
        std::lock_guard lock(mutex);
        if (std::shared_ptr<PulseLoop> loop = current.lock()) return loop;
        std::shared_ptr<PulseLoop> loop(new PulseLoop);
        if (!loop->loop_ || pa_threaded_mainloop_start(loop->loop_.get()) < 0) return nullptr;
        current = loop;
        return loop;
    }
    pa_threaded_mainloop* get() const { return loop_.get(); }

  private:
    PulseLoop() : loop_(pa_threaded_mainloop_new()) {}
    struct Stop {
        void operator()(pa_threaded_mainloop* loop) const {
            pa_threaded_mainloop_stop(loop);
            pa_threaded_mainloop_free(loop);
        }
    };
    std::unique_ptr<pa_threaded_mainloop, Stop> loop_;
};

namespace {

class Locked {
  public:
    explicit Locked(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~Locked() { pa_threaded_mainloop_unlock(loop_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

  private:
    pa_threaded_mainloop* loop_;
};

// Every change the server reports wakes whoever waits for one; each checks its own.
void wake(void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); }
void onContextState(pa_context*, void* loop) { wake(loop); }
void onStreamState(pa_stream*, void* loop) { wake(loop); }
void onWritable(pa_stream*, std::size_t, void* loop) { wake(loop); }
void onDone(pa_stream*, int, void* loop) { wake(loop); }

}  // namespace

void PulseStream::ContextUnref::operator()(pa_context* c) const {
    pa_context_set_state_callback(c, nullptr, nullptr);
    pa_context_disconnect(c);
    pa_context_unref(c);
}

void PulseStream::StreamUnref::operator()(pa_stream* s) const {
    pa_stream_set_state_callback(s, nullptr, nullptr);
    pa_stream_set_write_callback(s, nullptr, nullptr);
    pa_stream_disconnect(s);
    pa_stream_unref(s);
}

PulseStream::PulseStream() = default;

PulseStream::~PulseStream() { close(); }

bool PulseStream::open(const char* clientName, std::string& error) {
    close();
    loop_ = PulseLoop::shared();
    if (!loop_) {
        error = "the sound server's client loop did not start";
        return false;
    }
    pa_threaded_mainloop* loop = loop_->get();
    Locked lock(loop);
    context_.reset(pa_context_new(pa_threaded_mainloop_get_api(loop), clientName));
    if (!context_) {
        error = "no sound server context";
        return false;
    }
    pa_context_set_state_callback(context_.get(), &onContextState, loop);
    if (pa_context_connect(context_.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(context_.get());
            if (state == PA_CONTEXT_READY) return true;
            if (!PA_CONTEXT_IS_GOOD(state)) break;
            pa_threaded_mainloop_wait(loop);
        }
    }
    error = pa_strerror(pa_context_errno(context_.get()));
    stream_.reset();
    context_.reset();
    return false;
}

void PulseStream::close() {
    if (!loop_) return;
    {
        Locked lock(loop_->get());
        stream_.reset();
        context_.reset();
    }
    loop_.reset();  // the last stream of the process stops the loop here
}

bool PulseStream::connect(const pa_sample_spec& format, const pa_channel_map& channels,
                          Buffering& buffering, std::string& error) {
    if (!loop_) {
        error = "not connected to the sound server";
        return false;
    }
    pa_threaded_mainloop* loop = loop_->get();
    Locked lock(loop);
    stream_.reset(pa_stream_new(context_.get(), "Playback", &format, &channels));
    if (!stream_) {
        error = pa_strerror(pa_context_errno(context_.get()));
        return false;
    }
    pa_stream_set_state_callback(stream_.get(), &onStreamState, loop);
    pa_stream_set_write_callback(stream_.get(), &onWritable, loop);
    pa_buffer_attr wanted{};
    wanted.maxlength = static_cast<std::uint32_t>(-1);
    wanted.tlength = buffering.total;
    // None: an underrun does not stop the stream, so its time (the sink's clock) runs on.
    wanted.prebuf = 0;
    wanted.minreq = buffering.segment;
    wanted.fragsize = static_cast<std::uint32_t>(-1);
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                       PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
    corked_ = true;
    paused_ = false;
    fresh_ = true;
    holding_ = false;
    placed_ = false;
    shift_ = 0;
    if (pa_stream_connect_playback(stream_.get(), nullptr, &wanted, flags, nullptr, nullptr) >= 0) {
        for (;;) {
            const pa_stream_state_t state = pa_stream_get_state(stream_.get());
            if (state == PA_STREAM_READY) {
                const pa_buffer_attr* actual = pa_stream_get_buffer_attr(stream_.get());
                buffering.total = actual->tlength;
                buffering.segment = actual->minreq;
                return true;
            }
            if (!PA_STREAM_IS_GOOD(state)) break;
            pa_threaded_mainloop_wait(loop);
        }
    }
    error = pa_strerror(pa_context_errno(context_.get()));
    stream_.reset();
    return false;
}

void PulseStream::disconnect() {
    if (!loop_) return;
    Locked lock(loop_->get());
    stream_.reset();
    paused_ = false;
}

bool PulseStream::streamGood() const {
    return stream_ && PA_STREAM_IS_GOOD(pa_stream_get_state(stream_.get()));
}

bool PulseStream::waitFor(pa_operation* op, bool interruptible) {
    if (!op) return false;
    bool done = true;
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) {
        if ((interruptible && (paused_ || interrupted_)) || !streamGood()) {
            pa_operation_cancel(op);
            done = false;
            break;
        }
        pa_threaded_mainloop_wait(loop_->get());
    }
    done = done && pa_operation_get_state(op) == PA_OPERATION_DONE;
    pa_operation_unref(op);
    return done;
}

void PulseStream::setCorked(bool corked, bool wait) {
    if (!streamGood() || corked_ == corked) return;
    pa_operation* op = pa_stream_cork(stream_.get(), corked ? 1 : 0, &onDone, loop_->get());
    if (wait)
        waitFor(op, false);
    else if (op)
        pa_operation_unref(op);
    corked_ = corked;
}

std::optional<std::size_t> PulseStream::write(const std::uint8_t* data, std::size_t bytes,
                                              std::int64_t offset) {
    if (!loop_) return std::nullopt;
    Locked lock(loop_->get());
    std::size_t done = 0;
    while (done < bytes && !paused_ && !interrupted_) {
        if (!streamGood()) return std::nullopt;
        std::size_t room = pa_stream_writable_size(stream_.get());
        if (room == static_cast<std::size_t>(-1)) return std::nullopt;
        room -= room % pa_frame_size(pa_stream_get_sample_spec(stream_.get()));
        if (room == 0) {
            release();  // room comes only from playing
            pa_threaded_mainloop_wait(loop_->get());
            continue;
        }
        if (fresh_ && !placed_) placeAtReadIndex(offset);
        const std::size_t n = std::min(room, bytes - done);
        if (pa_stream_write(stream_.get(), data + done, n, nullptr,
                            offset + static_cast<std::int64_t>(done) - shift_,
                            PA_SEEK_ABSOLUTE) < 0)
            return std::nullopt;
        done += n;
    }
    return done;
}

// Held corked after a flush, the library's interpolated time runs on although nothing is
// read, and the engine places its first samples that far ahead of where the server reads:
// a stream held paused after a seek began with as much silence. Its samples go to the read
// position instead, and its time is told that much later, so the engine's clock goes on.
void PulseStream::placeAtReadIndex(std::int64_t offset) {
    placed_ = true;
    const pa_timing_info* timing = pa_stream_get_timing_info(stream_.get());
    if (!timing || timing->read_index_corrupt || timing->read_index < 0) return;
    const std::int64_t ahead = offset - shift_ - timing->read_index;
    const auto frame =
        static_cast<std::int64_t>(pa_frame_size(pa_stream_get_sample_spec(stream_.get())));
    if (ahead > 0) shift_ += ahead - ahead % frame;
}

void PulseStream::release() {
    if (!std::exchange(holding_, false)) return;
    fresh_ = false;
    setCorked(false, false);
}

void PulseStream::startHeld() {
    if (!loop_) return;
    Locked lock(loop_->get());
    release();
}

void PulseStream::play() {
    if (!loop_) return;
    Locked lock(loop_->get());
    paused_ = false;
    if (fresh_)
        holding_ = true;  // a full buffer starts it
    else
        setCorked(false, false);
}

void PulseStream::pause() {
    if (!loop_) return;
    Locked lock(loop_->get());
    paused_ = true;
    holding_ = false;
    pa_threaded_mainloop_signal(loop_->get(), 0);
    setCorked(true, true);
}

void PulseStream::stop() {
    if (!loop_) return;
    Locked lock(loop_->get());
    paused_ = true;
    holding_ = false;
    fresh_ = true;
    placed_ = false;
    pa_threaded_mainloop_signal(loop_->get(), 0);
    setCorked(true, true);
    if (streamGood()) waitFor(pa_stream_flush(stream_.get(), &onDone, loop_->get()), false);
}

void PulseStream::flush() {
    if (!loop_) return;
    Locked lock(loop_->get());
    if (!streamGood()) return;
    if (pa_operation* op = pa_stream_flush(stream_.get(), nullptr, nullptr)) pa_operation_unref(op);
    // Empty again: held, corked, until its buffer is full again.
    fresh_ = true;
    placed_ = false;
    if (!paused_) holding_ = true;
    setCorked(true, false);
}

void PulseStream::interrupt(bool on) {
    if (!loop_) return;
    Locked lock(loop_->get());
    interrupted_ = on;
    pa_threaded_mainloop_signal(loop_->get(), 0);
}

std::optional<std::uint64_t> PulseStream::playedUs() {
    if (!loop_) return std::nullopt;
    Locked lock(loop_->get());
    pa_usec_t us = 0;
    if (!streamGood() || pa_stream_get_time(stream_.get(), &us) < 0) return std::nullopt;
    return us + pa_bytes_to_usec(static_cast<std::uint64_t>(shift_),
                                 pa_stream_get_sample_spec(stream_.get()));
}

std::uint64_t PulseStream::latencyUs() {
    if (!loop_) return 0;
    Locked lock(loop_->get());
    pa_usec_t us = 0;
    int negative = 0;
    if (!streamGood() || pa_stream_get_latency(stream_.get(), &us, &negative) < 0) return 0;
    return negative ? 0 : us;
}

}  // namespace player::gst
