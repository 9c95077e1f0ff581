#include "player/gst/gst_media_player.h"

#include <gst/gst.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <utility>

#include "player/gst/bus_events.h"
#include "player/gst/gst_handles.h"
#include "player/gst/media_probe.h"
#include "player/gst/pipeline.h"
#include "player/gst/tag_reader.h"
#include "player/qt/video_widget.h"

namespace player::gst {

namespace {

constexpr int kBarRefreshMs = 250;
constexpr int kWatchdogTickMs = 500;

// The engine has prerolled the file, or let go of it after that.
bool pastOpening(PlayerState k) {
    return k == PlayerState::Paused || k == PlayerState::StandingBy || k == PlayerState::Ended ||
           k == PlayerState::Playing || k == PlayerState::PlayingAtEnd;
}

}  // namespace

// --- UI thread: posts requests to the pipeline's worker and reads state ---

GstMediaPlayer::GstMediaPlayer(VideoWidget& surface, platform::BlockingPool& pool,
                               const std::string& audioSink)
    : surface_(&surface), audioSink_(audioSink), pool_(pool) {
    initEngine(nullptr, nullptr);
    pipeline_ = freshPipeline();
    surface.onPlay = [this] { play(); };
    surface.onPause = [this] { pause(); };
    surface.onStop = [this] { stop(); };
    surface.onSeek = [this](double seconds) { setPosition(seconds); };
    // Paused while unseen, the picture up may be older than the point paused at. A seek on
    // its way, or a file let go while another window showed it, brings its own picture.
    surface.onSeenAgain = [this] {
        const MachineState& m = machine_.current();
        const bool paused = m.kind() == PlayerState::Paused || m.kind() == PlayerState::Ended;
        if (paused && !m.wantedPosition()) setPosition(position());
    };
    barTimer_.setInterval(kBarRefreshMs);
    QObject::connect(&barTimer_, &QTimer::timeout, this, [this] { refreshBar(); });
    watchdog_.setInterval(kWatchdogTickMs);
    QObject::connect(&watchdog_, &QTimer::timeout, this, [this] { checkProgress(); });
    // A stuck engine does not keep the one waiting: the picture before stays up.
    shownBound_.setSingleShot(true);
    shownBound_.setInterval(kShownBoundMs);
    QObject::connect(&shownBound_, &QTimer::timeout, this, [this] { tellShown(true); });
}

GstMediaPlayer::~GstMediaPlayer() {
    barTimer_.stop();
    watchdog_.stop();
    shownBound_.stop();
    listener_ = nullptr;
    if (surface_) {
        surface_->onPlay = nullptr;
        surface_->onPause = nullptr;
        surface_->onStop = nullptr;
        surface_->onSeek = nullptr;
        surface_->onSeenAgain = nullptr;
    }
    // Calls already queued to this thread are dropped with the QObject, answers of the
    // pool with the tickets.
    Pipeline::retire(std::move(pipeline_));
}

std::shared_ptr<Pipeline> GstMediaPlayer::freshPipeline() {
    auto pipeline = std::make_shared<Pipeline>(
        audioSink_, muted_, surface_ ? surface_->viewTarget() : std::make_shared<ViewTarget>());
    if (!pipeline->playbin()) return pipeline;
    std::lock_guard lock(pipeline->hooks().mutex);
    pipeline->hooks().player = this;
    pipeline->hooks().seek = seeks_;
    pipeline->hooks().seekSending = seeks_;
    return pipeline;
}

void GstMediaPlayer::setNextFileName(const std::string& name) {
    next_ = name;
    afterNext_.clear();
    prepareNext();
}

void GstMediaPlayer::setFileAfterNext(const std::string& name) {
    afterNext_ = name;
    prepareNext();
}

void GstMediaPlayer::handleFrame() {
    std::optional<Frame> frame = frames_.take();
    // Opening with a held seek, the preroll frame is from the file's start, not from
    // where it is going: the picture before stays until the seek's own.
    const bool showing = machine_.current().showsFrames();
    if (!frame || frame->image.isNull() || frame->generation != generation_ ||
        frame->seek != seeks_ || !showing || !surface_)
        return;
    surface_->setFrame(std::move(frame->image), QSize(frame->natural.width, frame->natural.height));
    shownPicture_ = frame->time;
    shownGeneration_ = frame->generation;
}

std::optional<platform::PictureTime> GstMediaPlayer::shownPicture() const {
    return shownGeneration_ == generation_ ? shownPicture_ : std::nullopt;
}

void GstMediaPlayer::handleMessage(GstMessage* message, std::uint64_t generation,
                                   const Pipeline* from) {
    // Anything from a file replaced or halted since, or from a pipeline given up, is stale.
    if (generation != generation_ || from != pipeline_.get()) return;
    gint videoStreams = 0;
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ASYNC_DONE) {
        replace_ = false;  // whatever held the pipeline is through
        if (state() == PlayerState::Opening)
            g_object_get(pipeline_->playbin(), "n-video", &videoStreams, nullptr);
    }
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_TAG) takeTags(message);
    // The engine fails on a file handed to it ahead while the one before still plays, read
    // whole: that one has ended, and the next is opened afresh, to fail on its own.
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR && state() == PlayerState::Playing &&
        pipeline_->hooks().gapless.preparing())
        return dispatch(event::EndOfStream{});
    if (auto event = eventOf(message, videoStreams)) dispatch(*event);
}

// The lists come from the outputs, in order with what they play: those of a file made
// ready to follow come once the engine has gone on to it. The same file opened again
// tells its lists again, some without the fields: what was read stays.
void GstMediaPlayer::takeTags(GstMessage* message) {
    if (tagsOf_ != name_) {
        tags_ = {};
        tagsOf_ = name_;
    }
    if (mergeTags(tags_, message) && onActivity) onActivity();
}

platform::MediaTags GstMediaPlayer::tags() const {
    return tagsOf_ == name_ ? tags_ : platform::MediaTags{};
}

void GstMediaPlayer::checkProgress() {
    if (machine_.current().watchPhase() == StallWatch::Phase::Off) return;
    const bool checking = machine_.current().checking;
    // A file held behind a state change that does not end goes, once, to a fresh pipeline.
    if (state() == PlayerState::Opening && !checking && !moved_ && pipeline_->stuck() &&
        Pipeline::mayRetire()) {
        moved_ = true;
        replace_ = true;
        open(machine_.current().uri, true);
    }
    // A worker stuck in a state change is the sound server's delay, or the file system's
    // once the file has given something: once it answers, the file goes on.
    if (pipeline_->busy()) watch_.excuse(nowMs());
    if (!checking) watch_.read(pipeline_->hooks().lastReadMs.load());
    if (watch_.stalled(position(), nowMs()))
        dispatch(event::Stalled{watch_.nothingRead() ? platform::notAnswering("The file")
                                                     : "playback stalled"});
}

void GstMediaPlayer::setFileName(const std::string& name) {
    next_.clear();
    afterNext_.clear();
    nextReady_.reset();
    name_ = name;
    if (name.empty() || name == "Stop") {
        dispatch(event::Clear{});
        return;
    }
    dispatch(event::SetFile{name});
}

double GstMediaPlayer::position() const {
    const MachineState& now = machine_.current();
    if (now.kind() == PlayerState::Empty || now.kind() == PlayerState::Failed) return 0;
    if (const auto wanted = now.wantedPosition()) return *wanted;
    if (!pastOpening(now.kind())) return 0;
    gint64 ns = 0;
    if (!gst_element_query_position(pipeline_->playbin(), GST_FORMAT_TIME, &ns) || ns < 0) return 0;
    return static_cast<double>(ns) / GST_SECOND;
}

double GstMediaPlayer::duration() const {
    if (!pastOpening(state())) return 0;
    gint64 ns = 0;
    if (!gst_element_query_duration(pipeline_->playbin(), GST_FORMAT_TIME, &ns) || ns < 0) return 0;
    return static_cast<double>(ns) / GST_SECOND;
}

void GstMediaPlayer::setPosition(double seconds) {
    if (!std::isfinite(seconds)) return;
    dispatch(event::Seek{std::max(0.0, seconds)});
}

void GstMediaPlayer::seekNow(double seconds) {
    Hooks& hooks = pipeline_->hooks();
    const auto ns = static_cast<GstClockTime>(std::llround(seconds * GST_SECOND));
    const GstClockTime from = SeekClip::from(ns, hooks.programStream);
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    GstEvent* seek = gst_event_new_seek(1.0, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET,
                                        static_cast<gint64>(from), GST_SEEK_TYPE_NONE, -1);
    hooks.clip.expect(from < ns ? gst_event_get_seqnum(seek) : GST_SEQNUM_INVALID, ns);
    auto pipeline = pipeline_;
    const std::uint64_t stamp = ++seeks_;
    // A flushing seek waits for the sinks, the sound server's among them. Pictures made
    // before its flush reached the video output are from before it (Hooks::seek); whatever
    // comes once it is through is shown, even if the seek failed and flushed nothing.
    pipeline_->post([pipeline, seek, stamp] {
        Hooks& engine = pipeline->hooks();
        engine.seekSending = stamp;
        gst_element_send_event(pipeline->playbin(), seek);
        engine.seek = stamp;
    });
}

void GstMediaPlayer::setDisplaySize(platform::DisplaySize size) {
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
    surface_->setPlaying(playState() == platform::PlayState::Playing);
}

bool GstMediaPlayer::engineHoldsFile() const {
    if (!pipeline_->playbin()) return false;
    GstState now = GST_STATE_NULL;
    gst_element_get_state(pipeline_->playbin(), &now, nullptr, 0);
    return now >= GST_STATE_PAUSED;
}

// Out of sight, the decoders need not stay: the point is held, the picture stays up.
void GstMediaPlayer::standBy() { dispatch(event::StandBy{position()}); }

void GstMediaPlayer::whenShown(std::function<void()> then) {
    shown_ = std::move(then);
    shownBound_.start();
    tellShown();
}

void GstMediaPlayer::tellShown(bool anyway) {
    if (!shown_ || (!anyway && machine_.current().onItsWay())) return;
    shownBound_.stop();
    // A picture on its way reaches this thread before the engine's word that it is done.
    QMetaObject::invokeMethod(this, std::exchange(shown_, nullptr), Qt::QueuedConnection);
}

void GstMediaPlayer::play() { dispatch(event::Play{}); }
void GstMediaPlayer::pause() { dispatch(event::Pause{}); }
void GstMediaPlayer::stop() { dispatch(event::Stop{}); }

}  // namespace player::gst
