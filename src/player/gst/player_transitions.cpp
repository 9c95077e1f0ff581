// The machine's effects, carried out against the engine, the surface and the listener.
// What changes state is the machine's (player/player_state_machine.cpp); here is only how.
#include <gst/gst.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <string>
#include <type_traits>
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

void GstMediaPlayer::dispatch(const Event& event) {
    for (const Effect& effect : machine_.handle(event)) carryOut(effect);
    if (panel_) refreshBar();
    noticeActivity();
    tellShown();
}

void GstMediaPlayer::carryOut(const Effect& effect) {
    std::visit(
        [this](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, effect::CheckName>) {
                checkName(e.name);
            } else if constexpr (std::is_same_v<E, effect::TakeOver>) {
                takeOver(e.name);
            } else if constexpr (std::is_same_v<E, effect::Forget>) {
                forget();
            } else if constexpr (std::is_same_v<E, effect::Halt>) {
                halt(e);
            } else if constexpr (std::is_same_v<E, effect::Release>) {
                release();
            } else if constexpr (std::is_same_v<E, effect::ClearMessage>) {
                if (surface_) surface_->setMessage({});
            } else if constexpr (std::is_same_v<E, effect::ClearPicture>) {
                if (surface_) surface_->clearFrame();
            } else if constexpr (std::is_same_v<E, effect::Open>) {
                open(e.uri);
            } else if constexpr (std::is_same_v<E, effect::Preroll>) {
                preroll();
            } else if constexpr (std::is_same_v<E, effect::SetPlaying>) {
                setPipelineState(pipeline_, GST_STATE_PLAYING);
            } else if constexpr (std::is_same_v<E, effect::SetPaused>) {
                setPipelineState(pipeline_, GST_STATE_PAUSED);
            } else if constexpr (std::is_same_v<E, effect::SeekTo>) {
                seekNow(e.seconds);
            } else if constexpr (std::is_same_v<E, effect::FailLater>) {
                later(event::Error{e.reason});
            } else if constexpr (std::is_same_v<E, effect::EndLater>) {
                later(event::EndAgain{});
            } else if constexpr (std::is_same_v<E, effect::ArmReopen>) {
                later(event::ReopenDue{}, kStateChangeBoundMs);
            } else if constexpr (std::is_same_v<E, effect::Watch>) {
                watch_.restart(e.phase, nowMs());
                const bool watched = e.phase != StallWatch::Phase::Off;
                if (watched && !watchdog_.isActive()) watchdog_.start();
                if (!watched) watchdog_.stop();
            } else if constexpr (std::is_same_v<E, effect::TakePrepared>) {
                takePrepared();
            } else if constexpr (std::is_same_v<E, effect::NotifyEnd>) {
                if (listener_) listener_->endOfStream();
            } else if constexpr (std::is_same_v<E, effect::Fail>) {
                fail(e.reason);
            } else {
                static_assert(!sizeof(E), "an effect not carried out");
            }
        },
        effect);
}

void GstMediaPlayer::later(Event event, int delayMs) {
    const std::uint64_t generation = generation_;
    auto run = [this, generation, event = std::move(event)] {
        if (generation == generation_) dispatch(event);
    };
    if (delayMs > 0)
        QTimer::singleShot(delayMs, this, std::move(run));
    else
        QMetaObject::invokeMethod(this, std::move(run), Qt::QueuedConnection);
}

platform::PlayState GstMediaPlayer::playState() const { return machine_.current().playState(); }

// Told after the event, never from inside the call that changed it.
void GstMediaPlayer::noticeActivity() {
    const bool picture = machine_.current().picture;
    if (activityPosted_ || (playState() == toldState_ && picture == toldPicture_)) return;
    activityPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            activityPosted_ = false;
            toldState_ = playState();
            toldPicture_ = machine_.current().picture;
            if (onActivity) onActivity();
        },
        Qt::QueuedConnection);
}

// stat and access wait on a dead mount: no answer within the bound leaves the name to the
// engine, whose reading and watchdog run off this thread.
void GstMediaPlayer::checkName(const std::string& name) {
    name_ = name;
    if (std::string reason = refusalCheck_.ask(name).value_or(std::string()); !reason.empty()) {
        dispatch(event::Refused{reason});
        return;
    }
    event::Accepted accepted;
    if (!pipeline_->playbin())
        accepted.problem = "The media engine is not installed.";
    else if (accepted.uri = fileUri(name); accepted.uri.empty())
        accepted.problem = "Resource not found.";
    dispatch(accepted);
}

void GstMediaPlayer::fail(const std::string& reason) {
    const std::string text = "Cannot play " + name_ + ": " + reason;
    if (surface_) surface_->setMessage(text);
    if (listener_) listener_->playError(text);
}

// READY alone leaves the failed source half set up and the next file fails too.
void GstMediaPlayer::release() {
    auto pipeline = pipeline_;
    pipeline_->post([pipeline] { gst_element_set_state(pipeline->playbin(), GST_STATE_NULL); });
}

// A file the engine never had: nothing to halt, but what was queued for the one before
// is dropped.
void GstMediaPlayer::forget() {
    ++generation_;
    pipeline_->hooks().gapless.reset();
}

void GstMediaPlayer::takePrepared() {
    Hooks& hooks = pipeline_->hooks();
    std::string name, uri;
    if (!hooks.gapless.takePrepared(name, uri)) return;  // a stream of this file
    hooks.programStream = hooks.nextProgramStream.load();
    // The file before has ended. The logic either takes over the prepared file as it
    // plays, starts another (a normal restart), or nothing.
    dispatch(event::PreparedTaken{name, uri});
    dispatch(event::HandOverDone{});
    hooks.gapless.switched();
}

// Already playing: the engine went on to it without a gap.
void GstMediaPlayer::takeOver(const std::string& name) {
    name_ = name;
    pipeline_->hooks().gapless.setCurrent(name);
    if (!surface_) return;
    surface_->setMessage({});
    gint videoStreams = 0;
    g_object_get(pipeline_->playbin(), "n-video", &videoStreams, nullptr);
    if (videoStreams == 0) surface_->clearFrame();
}

void GstMediaPlayer::halt(const effect::Halt& halt) {
    Hooks& hooks = pipeline_->hooks();
    // No streaming thread may wait for this thread while the worker stops them.
    hooks.gapless.release(true);
    const bool ahead = hooks.gapless.reset() || halt.handingOver;
    ++generation_;
    const std::uint64_t generation = generation_;
    // The engine's next file was never started: Play starts this one again.
    const std::string restore = ahead ? halt.uri : std::string();
    auto pipeline = pipeline_;
    pipeline_->post([pipeline, generation, restore] {
        // READY joins the streaming threads: whatever they post from now on is new.
        gst_element_set_state(pipeline->playbin(), GST_STATE_READY);
        pipeline->hooks().gapless.release(false);
        pipeline->hooks().generation = generation;
        if (!restore.empty()) g_object_set(pipeline->playbin(), "uri", restore.c_str(), nullptr);
    });
    if (halt.clearPicture && surface_) surface_->clearFrame();
}

void GstMediaPlayer::preroll() {
    const std::uint64_t generation = generation_;
    auto pipeline = pipeline_;
    pipeline_->post([pipeline, generation] {
        pipeline->hooks().generation = generation;
        gst_element_set_state(pipeline->playbin(), GST_STATE_PAUSED);
    });
}

void GstMediaPlayer::open(const std::string& uri) {
    // A stuck pipeline is given up; a silent one is tried again, the sound server may
    // have come since.
    if (pipeline_->stuck() || pipeline_->silent()) {
        Pipeline::retire(std::move(pipeline_), std::chrono::milliseconds(0));
        pipeline_ = freshPipeline();
        ++generation_;
    }
    pipeline_->hooks().gapless.setCurrent(name_);
    pipeline_->hooks().programStream = false;
    const std::uint64_t generation = generation_;
    auto pipeline = pipeline_;
    // Read only on the UI thread: the worker posts to the application, never to the player
    // itself, which may be gone by the time the answer is ready.
    QPointer<GstMediaPlayer> self(this);
    const std::string name = name_;
    pipeline_->post([pipeline, generation, uri, name, self] {
        pipeline->hooks().generation = generation;
        std::string refusal = notPlayable(name);
        const bool regular = refusal.empty();
        const bool silent = pipeline->silent();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, refusal = std::move(refusal), silent] {
                if (!self || generation != self->generation_) return;
                if (!refusal.empty())
                    self->dispatch(event::Error{refusal});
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
                QCoreApplication::instance(),
                [self, generation] {
                    if (self && generation == self->generation_)
                        self->dispatch(event::OpenFailed{"The file cannot be opened."});
                },
                Qt::QueuedConnection);
        }
    });
}

}  // namespace player::gst
