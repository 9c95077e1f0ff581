// The media player over one reused GStreamer playbin, painting into a VideoWidget.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/media_player.h"
#include "player/bounded_check.h"
#include "player/gst/engine_setup.h"
#include "player/stall_watch.h"
#include "player/video_fit.h"

// The engine's message, opaque here: only the adapter's sources read it.
typedef struct _GstMessage GstMessage;

namespace player::gst {

class VideoWidget;
class Pipeline;
struct Hooks;

// The player's states. Every call and every engine message goes through transition();
// the table next to it in the source says what each does in each state.
enum class PlayerState {
    Empty,    // no file: never set, "Stop" or the empty text
    Failed,   // the file cannot be played; its error was given
    Stopped,  // a file is set and halted; Play starts it from its beginning
    Opening,  // prerolling (READY -> PAUSED); Play or Pause only record the wish
    Paused,   // prerolled and halted, or played to its end
    Playing,
};

class GstMediaPlayer : public QObject, public platform::MediaPlayer {
  public:
    // How long one state change of the engine may take before its pipeline is given up:
    // the next file starts on a fresh one and the old one is torn down off this thread.
    static constexpr int kStateChangeBoundMs = 500;
    // Playing, no error, and the position has not moved for this long: an error.
    static constexpr int kStallMs = 3000;
    // Still opening, and nothing more of the file has been read for this long: an error.
    // Longer: a disk spinning up or a slow share gives its first bytes late.
    static constexpr int kOpenStallMs = 20000;

    // `audioSink` is a pipeline description such as "fakesink sync=true"; empty means
    // the sound server (pulsesink, falling back to ALSA, then to a silent clocked sink).
    explicit GstMediaPlayer(VideoWidget& surface, const std::string& audioSink = {});
    ~GstMediaPlayer() override;
    GstMediaPlayer(const GstMediaPlayer&) = delete;
    GstMediaPlayer& operator=(const GstMediaPlayer&) = delete;

    void setFileName(const std::string& name) override;
    std::string fileName() const override { return name_; }
    void setNextFileName(const std::string& name) override;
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
    void setListener(platform::PlayerListener* listener) override { listener_ = listener; }
    platform::PlayState playState() const override;
    bool hasPicture() const override { return picture_; }

    // Called, after the event that caused it, whenever playState() or hasPicture() changed.
    std::function<void()> onActivity;

    // Length of the current file in seconds, 0 when unknown.
    double duration() const;
    PlayerState state() const { return state_; }

  private:
    friend struct Hooks;
    friend class Pipeline;
    enum class Event {
        SetFile,  // a new name (not "Stop", not empty)
        Clear,    // "Stop" or the empty text
        Play,
        Pause,
        Stop,
        Seek,
        Prerolled,  // the pipeline's ASYNC_DONE
        Error,      // engine error, bad name, not a regular file
        EndOfStream,
        Stalled,     // the watchdog
        NextStarted  // the engine went on to the hinted file
    };
    struct Input {
        Input(Event e, std::string t = {}, double s = 0)
            : event(e), text(std::move(t)), seconds(s) {}
        Event event;
        std::string text;  // SetFile: the name; Error: the reason
        double seconds;    // Seek
    };
    void transition(const Input& input);
    void noticeActivity();

    void handleMessage(GstMessage* message, std::uint64_t generation, const Pipeline* from);
    void handleFrame();
    void refuse(const std::string& name, const std::string& reason);
    void failLater(const std::string& reason);
    void enterFailed(const std::string& reason);
    void startFile();
    void halt(bool clearScreen);
    void seekNow(double seconds);
    void startPrepared();
    void refreshBar();
    void checkProgress();
    void reopen();
    std::shared_ptr<Pipeline> freshPipeline();

    QPointer<VideoWidget> surface_;
    std::string audioSink_;
    std::shared_ptr<Pipeline> pipeline_;
    platform::PlayerListener* listener_ = nullptr;
    QTimer barTimer_;
    QTimer watchdog_;

    PlayerState state_ = PlayerState::Empty;
    std::string name_;
    std::string uri_;
    // Bumped whenever the file is replaced or halted, so events queued for what played
    // before are recognised and dropped.
    std::uint64_t generation_ = 0;
    bool wantPlaying_ = false;  // Opening: what to do once prerolled
    bool hasPlayed_ = false;    // since the last preroll
    bool atEnd_ = false;        // played to its end, and no seek since: reads as stopped
    // A seek while paused after having played: Play restarts the file from there.
    std::optional<double> reopenAt_;
    bool playAfterSeek_ = false;  // Play came while that seek was in flight
    bool muted_ = false;
    bool panel_ = false;
    bool picture_ = false;  // the file prerolled with a video stream
    platform::PlayState toldState_ = platform::PlayState::Stopped;
    bool toldPicture_ = false;
    bool activityPosted_ = false;
    std::optional<double> pendingSeek_;  // held until the file has prerolled
    std::optional<double> seekTarget_;   // a seek in flight
    StallWatch watch_{kStallMs, kOpenStallMs};
    BoundedCheck refusalCheck_;  // a name that need not reach the engine
    // Gapless: during the end of stream of a file followed by a prepared one.
    bool switching_ = false;
    std::string switchName_, switchUri_;
    bool streamStarted_ = false;
    std::optional<unsigned int> group_;

    // The newest frame from the streaming thread; only the latest is shown.
    std::mutex frameMutex_;
    QImage latestFrame_;
    PictureSize latestNatural_;
    std::uint64_t latestGeneration_ = 0;
    std::atomic<bool> framePosted_{false};
};

}  // namespace player::gst
