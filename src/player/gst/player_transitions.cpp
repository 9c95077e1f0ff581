// The player's state machine: transition() and the changes of state it makes.
#include <gst/gst.h>

#include <QPointer>
#include <QTimer>
#include <memory>
#include <string>
#include <utility>

#include "player/gst/gst_media_player.h"
#include "player/gst/media_probe.h"
#include "player/gst/pipeline.h"
#include "player/gst/sinks.h"
#include "player/gst/video_widget.h"

namespace player::gst {

namespace {

void setPipelineState(const std::shared_ptr<Pipeline>& target, GstState state) {
    auto pipeline = target;
    target->post([pipeline, state] { gst_element_set_state(pipeline->playbin(), state); });
}

}  // namespace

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
                setPipelineState(pipeline_, GST_STATE_PLAYING);
            }
            break;
        case Event::Pause:
            if (was == PlayerState::Opening) wantPlaying_ = false;
            playAfterSeek_ = false;
            if (was == PlayerState::Playing) {
                state_ = PlayerState::Paused;
                setPipelineState(pipeline_, GST_STATE_PAUSED);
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
                    setPipelineState(pipeline_, GST_STATE_PLAYING);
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

platform::PlayState GstMediaPlayer::playState() const {
    switch (state_) {
        case PlayerState::Opening:
            return wantPlaying_ ? platform::PlayState::Playing : platform::PlayState::Paused;
        case PlayerState::Paused:
            if (atEnd_) return platform::PlayState::Stopped;
            return playAfterSeek_ ? platform::PlayState::Playing : platform::PlayState::Paused;
        case PlayerState::Playing:
            return platform::PlayState::Playing;
        default:
            return platform::PlayState::Stopped;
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

}  // namespace player::gst
