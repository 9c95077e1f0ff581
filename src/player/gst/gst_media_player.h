// The media player over one reused GStreamer playbin, painting into a VideoWidget.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/blocking_pool.h"
#include "platform/media_player.h"
#include "player/file_kinds.h"
#include "player/frame_mailbox.h"
#include "player/gapless_hand_over.h"
#include "player/gst/engine_setup.h"
#include "player/player_state_machine.h"
#include "player/run_to_completion.h"
#include "player/stall_watch.h"
#include "player/video_fit.h"

// The engine's message, opaque here: only the adapter's sources read it.
typedef struct _GstMessage GstMessage;

namespace player::qt {
class VideoWidget;
}

namespace player::gst {

using qt::VideoWidget;
class Pipeline;
struct Hooks;

// The player's states; the machine beside the engine-free parts says what moves them.
using PlayerState = ::player::PlayerState;

class GstMediaPlayer : public QObject, public platform::MediaPlayer {
  public:
    // How long one state change of the engine may take before its pipeline is given up:
    // the next file starts on a fresh one and the old one is torn down off this thread.
    static constexpr int kStateChangeBoundMs = 500;
    // Playing, no error, and the position has not moved for this long: an error.
    static constexpr int kStallMs = 3000;
    // The longest whenShown() waits for the engine's picture.
    static constexpr int kShownBoundMs = 2 * kStateChangeBoundMs;
    // Still opening, and nothing more of the file has been read for this long, or nothing
    // at all since it was set: an error. Longer: a disk spinning up or a slow share gives
    // its first bytes late.
    static constexpr int kOpenStallMs = 20000;

    // `audioSink` is a pipeline description such as "fakesink sync=true"; empty means
    // the sound server (pulsesink, falling back to ALSA, then to a silent clocked sink).
    // Names are checked on `pool`, which outlives the player.
    GstMediaPlayer(VideoWidget& surface, platform::BlockingPool& pool,
                   const std::string& audioSink = {});
    ~GstMediaPlayer() override;
    GstMediaPlayer(const GstMediaPlayer&) = delete;
    GstMediaPlayer& operator=(const GstMediaPlayer&) = delete;

    void setFileName(const std::string& name) override;
    std::string fileName() const override { return name_; }
    void setNextFileName(const std::string& name) override;
    void setFileAfterNext(const std::string& name) override;
    double position() const override;
    void setPosition(double seconds) override;
    void setDisplaySize(platform::DisplaySize size) override;
    bool mute() const override;
    void setMute(bool muted) override;
    bool controlPanel() const override;
    void setControlPanel(bool shown) override;
    void play() override;
    void pause() override;
    void stop() override;
    void standBy() override;
    void whenShown(std::function<void()> then) override;
    void setListener(platform::PlayerListener* listener) override { listener_ = listener; }
    platform::PlayState playState() const override;
    bool hasPicture() const override { return machine_.current().picture; }
    std::optional<platform::PictureTime> shownPicture() const override;

    // Called, after the event that caused it, whenever playState(), hasPicture() or
    // tags() changed.
    std::function<void()> onActivity;

    // Length of the current file in seconds, 0 when unknown.
    double duration() const override;
    platform::MediaTags tags() const override;
    PlayerState state() const { return machine_.current().kind(); }
    // Whether the engine holds the file open, prerolled or playing, with its decoders.
    bool engineHoldsFile() const;

  private:
    friend struct Hooks;
    friend class Pipeline;
    // Every call and engine message comes here; the machine's effects are carried out in
    // order, and after them the bar and the activity notice are brought up to date.
    void dispatch(const Event& event);
    void carryOut(const Effect& effect);
    void callOut(const Effect& call);
    void noticeActivity();
    // Tells the one waiting in whenShown(), once the engine is no longer on its way.
    void tellShown(bool anyway = false);

    void handleMessage(GstMessage* message, std::uint64_t generation, const Pipeline* from);
    void takeTags(GstMessage* message);
    void handleFrame();
    void checkName(const std::string& name);
    struct Check {
        std::string refusal, uri;
    };
    void checked(const std::optional<Check>& answer);
    void prepareNext();
    // The hints, the next file first.
    std::vector<std::string> hintedNames() const;
    void warmAhead(const GaplessHandOver::File& file);
    void offerNext();
    void halt(const effect::Halt& halt);
    void release();
    void open(const std::string& uri, bool preroll);
    // Gives the current pipeline up for a fresh one; false, keeping it, when too many
    // given up are still stuck.
    bool replacePipeline();
    void preroll();
    void seekNow(double seconds);
    void takePrepared();
    void takeOver(const std::string& name);
    void fail(const std::string& reason);
    // Queued, for the generation of now: dropped once the file is replaced or halted.
    void later(Event event, int delayMs = 0);
    void refreshBar();
    void checkProgress();
    std::shared_ptr<Pipeline> freshPipeline();

    QPointer<VideoWidget> surface_;
    std::string audioSink_;
    std::shared_ptr<Pipeline> pipeline_;
    platform::BlockingPool& pool_;
    platform::PlayerListener* listener_ = nullptr;
    QTimer barTimer_;
    QTimer watchdog_;
    QTimer shownBound_;
    std::function<void()> shown_;

    PlayerStateMachine machine_;
    RunToCompletion<Event> events_;
    // The name set last, read back at once: its check and opening come after.
    std::string name_;
    // Bumped whenever the file is replaced or halted, so events queued for what played
    // before are recognised and dropped.
    std::uint64_t generation_ = 0;
    // Bumped with every seek sent: a picture from before it, still on its way to this
    // thread, would show the old point again.
    std::uint64_t seeks_ = 0;
    bool muted_ = false;
    bool panel_ = false;
    platform::PlayState toldState_ = platform::PlayState::Stopped;
    bool toldPicture_ = false;
    bool activityPosted_ = false;
    StallWatch watch_{kStallMs, kOpenStallMs};
    platform::Newest checks_;  // only the answer for the name set last counts
    std::string next_;         // the hint for the file after, kept across pipelines
    std::string afterNext_;    // and for the one after that
    // The hints as the pool found them, for the file set then (`after`): those the engine
    // may go on to, in order.
    struct NextFiles {
        std::string after;
        std::vector<std::string> names;
        std::vector<GaplessHandOver::File> files;
    };
    std::optional<NextFiles> nextReady_;
    std::string hintsFor_;  // the file the hints were given for
    // Kinds of file whose decoders the engine has loaded, or is loading ahead.
    FileKinds warmedKinds_;
    platform::Newest nextChecks_;

    // A halt met the pipeline busy or opening: the next file goes to a fresh one.
    bool replace_ = false;
    // The file opening was moved once to a fresh pipeline from one stuck on it.
    bool moved_ = false;
    // The newest frame from the streaming thread; only the latest is shown.
    struct Frame {
        QImage image;
        PictureSize natural;
        std::uint64_t generation = 0;
        std::uint64_t seek = 0;
        std::optional<platform::PictureTime> time;
    };
    FrameMailbox<Frame> frames_;
    // The picture on the surface, for the generation it came with.
    std::optional<platform::PictureTime> shownPicture_;
    std::uint64_t shownGeneration_ = 0;
    // The tags read for the file named `tagsOf_`.
    platform::MediaTags tags_;
    std::string tagsOf_;
};

}  // namespace player::gst
