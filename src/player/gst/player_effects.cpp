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
#include <vector>

#include "platform/qt/post.h"
#include "player/gst/decoder_warmup.h"
#include "player/gst/gst_media_player.h"
#include "player/gst/media_probe.h"
#include "player/gst/pipeline.h"
#include "player/gst/sinks.h"
#include "player/qt/video_widget.h"

namespace player::gst {

namespace {

void setPipelineState(const std::shared_ptr<Pipeline>& target, GstState state) {
    auto pipeline = target;
    target->post([pipeline, state] { gst_element_set_state(pipeline->playbin(), state); });
}

}  // namespace

// One event at a time: what its effects or the listener raise meanwhile is handled after
// it, from the loop of the outermost call. The bar and the notices follow the last.
void GstMediaPlayer::dispatch(const Event& event) {
    events_.run(event, [this](const Event& next) {
        std::vector<Effect> calls;
        for (Effect& effect : machine_.handle(next)) {
            if (std::holds_alternative<effect::NotifyEnd>(effect) ||
                std::holds_alternative<effect::Fail>(effect) ||
                std::holds_alternative<effect::ConcludeHandOver>(effect))
                calls.push_back(std::move(effect));
            else
                carryOut(effect);
        }
        for (const Effect& call : calls) callOut(call);
    });
    if (events_.running()) return;
    if (panel_) refreshBar();
    noticeActivity();
    tellShown();
}

// After the effects of the event: the listener may call back in.
void GstMediaPlayer::callOut(const Effect& call) {
    if (std::holds_alternative<effect::NotifyEnd>(call)) {
        if (listener_) listener_->endOfStream();
    } else if (auto* failed = std::get_if<effect::Fail>(&call)) {
        fail(failed->reason);
    } else if (std::holds_alternative<effect::ConcludeHandOver>(call)) {
        dispatch(event::HandOverDone{});
    }
}

void GstMediaPlayer::carryOut(const Effect& effect) {
    std::visit(
        [this](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, effect::CheckName>) {
                checkName(e.name);
            } else if constexpr (std::is_same_v<E, effect::TakeOver>) {
                takeOver(e.name);
            } else if constexpr (std::is_same_v<E, effect::Halt>) {
                halt(e);
            } else if constexpr (std::is_same_v<E, effect::Release>) {
                release();
            } else if constexpr (std::is_same_v<E, effect::ClearMessage>) {
                if (surface_) surface_->setMessage({});
            } else if constexpr (std::is_same_v<E, effect::ClearPicture>) {
                if (surface_) surface_->clearFrame();
            } else if constexpr (std::is_same_v<E, effect::Open>) {
                moved_ = false;
                open(e.uri, e.preroll);
            } else if constexpr (std::is_same_v<E, effect::Preroll>) {
                moved_ = false;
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
            } else if constexpr (std::is_same_v<E, effect::NotifyEnd> ||
                                 std::is_same_v<E, effect::Fail> ||
                                 std::is_same_v<E, effect::ConcludeHandOver>) {
                callOut(Effect{e});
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

// stat and access wait on a dead mount: the pool asks, and only the answer for the name
// set last counts. One that never comes is the opening bound's (the watch runs meanwhile).
void GstMediaPlayer::checkName(const std::string& name) {
    const platform::Newest::Ticket ticket = checks_.next();
    platform::ask<Check>(
        pool_, name, {},
        [name] {
            Check answer{refusedAtOnce(name), {}};
            if (answer.refusal.empty()) answer.uri = fileUri(name);
            return answer;
        },
        // A ticket that is current is the living player's.
        [this, ticket](std::optional<Check> answer) {
            if (ticket.current()) checked(answer);
        });
}

void GstMediaPlayer::checked(const std::optional<Check>& answer) {
    if (!answer) return dispatch(event::Refused{platform::notAnswering("The file")});
    if (!answer->refusal.empty()) return dispatch(event::Refused{answer->refusal});
    event::Accepted accepted;
    if (!pipeline_->playbin())
        accepted.problem = "The media engine is not installed.";
    else if (accepted.uri = answer->uri; accepted.uri.empty())
        accepted.problem = "Resource not found.";
    dispatch(accepted);
}

void GstMediaPlayer::fail(const std::string& reason) {
    const std::string text = "Cannot play " + name_ + ": " + reason;
    if (surface_) surface_->setMessage(text);
    if (listener_) listener_->playError(text);
}

// The hints are looked at on the pool, so that the engine's question at the end of a file
// is answered from what is ready: their uris. Files with pictures or without, of any size
// and rate, follow one another alike (the hand-over holds back the ends of streams).
void GstMediaPlayer::prepareNext() {
    nextReady_.reset();
    hintsFor_ = name_;
    offerNext();
    const platform::Newest::Ticket ticket = nextChecks_.next();
    if (next_.empty()) return;
    const std::vector<std::string> names = hintedNames();
    platform::ask<NextFiles>(
        pool_, next_, {},
        [names, current = name_] {
            NextFiles ready{current, names, {}};
            for (const std::string& name : names) {
                // One the engine would refuse ends the current file as usual: it is
                // then refused with its own reason.
                std::string uri = fileUri(name);
                if (uri.empty() || !refusedAtOnce(name).empty()) break;
                ready.files.push_back({name, std::move(uri)});
            }
            return ready;
        },
        [this, ticket, names, current = name_](std::optional<NextFiles> answer) {
            if (!ticket.current()) return;
            // Refused, the pool's files are not answering: none is offered.
            nextReady_ = answer ? std::move(*answer) : NextFiles{current, names, {}};
            offerNext();
            warmedKinds_.firstOfKind(current);  // opened by the engine already
            for (const GaplessHandOver::File& file : nextReady_->files)
                if (warmedKinds_.firstOfKind(file.name)) warmAhead(file);
        });
}

std::vector<std::string> GstMediaPlayer::hintedNames() const {
    std::vector<std::string> names{next_};
    if (!afterNext_.empty()) names.push_back(afterNext_);
    return names;
}

// A file the pool has looked at already. Its answer is the engine's: nothing comes back.
void GstMediaPlayer::warmAhead(const GaplessHandOver::File& file) {
    if (!pipeline_->playbin()) return;
    pool_.submit(
        {file.name, "decoders ahead", [uri = file.uri] { warmDecoders(uri); }, [](bool) {}});
}

// What the engine may go on to from the file it runs now: the hints given for it, as the
// pool found them; until its answer, as named. A short file is read whole at once and the
// engine may ask before the answer: one it then fails on ends the file before and is
// opened afresh, to fail with its own message.
void GstMediaPlayer::offerNext() {
    std::vector<GaplessHandOver::File> files;
    const std::vector<std::string> names = hintedNames();
    if (nextReady_ && nextReady_->after == name_ && nextReady_->names == names) {
        files = nextReady_->files;
    } else if (!nextReady_ && hintsFor_ == name_) {
        // A uri is made from an absolute name without reaching the file.
        for (const std::string& name : names) {
            std::string uri = name.starts_with('/') ? fileUri(name) : std::string();
            if (uri.empty()) break;
            files.push_back({name, std::move(uri)});
        }
    }
    pipeline_->hooks().gapless.offer(files, generation_);
}

// READY alone leaves the failed source half set up and the next file fails too.
void GstMediaPlayer::release() {
    auto pipeline = pipeline_;
    pipeline_->post([pipeline] { gst_element_set_state(pipeline->playbin(), GST_STATE_NULL); });
}

void GstMediaPlayer::takePrepared() {
    Hooks& hooks = pipeline_->hooks();
    GaplessHandOver::File file;
    if (!hooks.gapless.takePrepared(file)) return;  // a stream of this file
    hooks.programStream = hooks.nextProgramStream.load();
    // The file before has ended. The logic either takes over the prepared file as it
    // plays, starts another (a normal restart), or nothing.
    dispatch(event::PreparedTaken{file.name, file.uri});
}

// Already playing: the engine went on to it without a gap.
void GstMediaPlayer::takeOver(const std::string& name) {
    name_ = name;
    offerNext();
    if (!surface_) return;
    surface_->setMessage({});
    gint videoStreams = 0;
    g_object_get(pipeline_->playbin(), "n-video", &videoStreams, nullptr);
    if (videoStreams == 0) surface_->clearFrame();
}

void GstMediaPlayer::halt(const effect::Halt& halt) {
    // Streaming threads still reading the file (a slow share) hold READY until their read
    // returns: the next file would wait for it.
    if (halt.opening) replace_ = true;
    Hooks& hooks = pipeline_->hooks();
    const bool ahead = hooks.gapless.reset() || halt.handingOver;
    ++generation_;
    const std::uint64_t generation = generation_;
    // The engine's next file was never started: Play starts this one again.
    const std::string restore = ahead ? halt.uri : std::string();
    auto pipeline = pipeline_;
    pipeline_->post([pipeline, generation, restore] {
        // READY joins the streaming threads: whatever they post from now on is new.
        gst_element_set_state(pipeline->playbin(), GST_STATE_READY);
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

bool GstMediaPlayer::replacePipeline() {
    if (!Pipeline::mayRetire()) return false;
    Pipeline::retire(std::move(pipeline_));
    pipeline_ = freshPipeline();
    ++generation_;
    return true;
}

void GstMediaPlayer::open(const std::string& uri, bool preroll) {
    // A pipeline that is behind or stuck is given up, so the file never waits for it; a
    // silent one is tried again, the sound server may have come since.
    const bool behind = std::exchange(replace_, false);
    const bool stuck = pipeline_->stuck();
    if ((behind || stuck || pipeline_->silent()) && !replacePipeline() && stuck) {
        // Too many given up are stuck still: no thread more for this one.
        later(event::Error{platform::notAnswering("The media engine")});
        return;
    }
    Hooks& hooks = pipeline_->hooks();
    offerNext();
    hooks.programStream = false;
    hooks.lastReadMs = 0;
    const std::uint64_t generation = generation_;
    auto pipeline = pipeline_;
    // Read only on the UI thread: the worker posts to the application, never to the player
    // itself, which may be gone by the time the answer is ready.
    QPointer<GstMediaPlayer> self(this);
    pipeline_->post([pipeline, generation, uri, preroll, self] {
        pipeline->hooks().generation = generation;
        if (pipeline->silent()) {
            platform::qt::post(QCoreApplication::instance(), [self, generation] {
                if (self && generation == self->generation_) tellSilent(self->surface_);
            });
        }
        g_object_set(pipeline->playbin(), "uri", uri.c_str(), nullptr);
        if (!preroll) return;
        // Preroll paused, so that a seek asked for meanwhile starts from its own position.
        if (gst_element_set_state(pipeline->playbin(), GST_STATE_PAUSED) ==
            GST_STATE_CHANGE_FAILURE) {
            platform::qt::post(QCoreApplication::instance(), [self, generation] {
                if (self && generation == self->generation_)
                    self->dispatch(event::OpenFailed{"The file cannot be opened."});
            });
        }
    });
}

}  // namespace player::gst
