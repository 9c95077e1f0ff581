// The media player over one reused GStreamer playbin, painting into a VideoWidget.
#pragma once

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "player/media_player.h"

namespace player::gst {

class VideoWidget;

// Starts the engine; later calls do nothing. Call before the first player.
void initEngine(int* argc, char*** argv);

struct GstObjectUnref {
    void operator()(gpointer object) const {
        if (object) gst_object_unref(object);
    }
};
using ElementPtr = std::unique_ptr<GstElement, GstObjectUnref>;
using BusPtr = std::unique_ptr<GstBus, GstObjectUnref>;

class GstMediaPlayer : public QObject, public MediaPlayer {
  public:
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
    void setDisplaySize(DisplaySize size) override;
    bool mute() const override;
    void setMute(bool muted) override;
    bool controlPanel() const override;
    void setControlPanel(bool shown) override;
    void play() override;
    void pause() override;
    void stop() override;
    void setListener(PlayerListener* listener) override { listener_ = listener; }

    // Length of the current file in seconds, 0 when unknown.
    double duration() const;

  private:
    static GstBusSyncReply onBusSync(GstBus* bus, GstMessage* message, gpointer self);
    static GstFlowReturn onNewPreroll(GstAppSink* sink, gpointer self);
    static GstFlowReturn onNewSample(GstAppSink* sink, gpointer self);
    static void onElementSetup(GstElement* playbin, GstElement* element, gpointer self);
    static void onAboutToFinish(GstElement* playbin, gpointer self);
    static GstPadProbeReturn onSinkEvent(GstPad* pad, GstPadProbeInfo* info, gpointer self);

    enum class Run { Ready, Prerolling, Prerolled };

    void takeFrame(GstSample* sample);
    void handleMessage(GstMessage* message, std::uint64_t generation);
    void handleFrame();
    void fail(const std::string& reason);
    void failLater(const std::string& reason);
    void beginFile();
    void halt();
    void releaseWaiters();
    void startPrepared();
    void seekNow(double seconds);
    void refreshBar();
    void watchSink(GstElement* sink);

    QPointer<VideoWidget> surface_;
    ElementPtr playbin_;
    BusPtr bus_;
    PlayerListener* listener_ = nullptr;
    QTimer barTimer_;

    std::string name_;
    // Bumped whenever the file is replaced or halted, so events queued for what played
    // before are recognised and dropped. Read by the engine's threads.
    std::atomic<std::uint64_t> generation_{0};
    bool loaded_ = false;  // a file is set (not "Stop", not empty) and has not failed
    Run run_ = Run::Ready;
    bool wantPlaying_ = false;
    bool muted_ = false;
    bool panel_ = false;
    std::optional<double> pendingSeek_;  // held until the file has prerolled
    std::optional<double> seekTarget_;   // a seek in flight
    std::string uri_;                    // of name_, for the engine

    // Gapless: when the engine has read all of the current file it asks for the next
    // (streaming thread); the hint is handed over then, and once it starts the logic
    // decides through endOfStream whether it stays.
    std::mutex nextMutex_;
    std::string nextName_;      // the hint
    std::string currentName_;   // name_, for the streaming thread
    std::string preparedName_;  // handed to the engine, not started yet
    std::string preparedUri_;
    std::atomic<bool> preparing_{false};
    std::atomic<bool> nextProgramStream_{false};  // of the prepared file
    std::condition_variable nextChanged_;
    std::uint64_t switchesDone_ = 0;  // each time the logic has had its say on a switch
    bool abandon_ = false;            // no waiting: the streaming threads are being stopped
    // UI thread: the stream that started last, to tell a new file from the first start.
    bool streamStarted_ = false;
    std::optional<guint> group_;
    // During the end of stream of a file followed by a prepared one.
    bool switching_ = false;
    std::string switchName_, switchUri_;

    // An MPEG program stream seeks by pack clock, which runs up to a second ahead of the
    // pictures and sound it carries: such a seek starts reading earlier and the sinks'
    // segment is moved to the asked point, so they drop what comes before it.
    std::atomic<bool> programStream_{false};
    std::mutex clipMutex_;
    guint32 clipSeqnum_ = GST_SEQNUM_INVALID;
    GstClockTime clipStart_ = GST_CLOCK_TIME_NONE;

    // The newest frame from the streaming thread; only the latest is shown.
    std::mutex frameMutex_;
    QImage latestFrame_;
    std::uint64_t latestGeneration_ = 0;
    std::atomic<bool> framePosted_{false};
};

}  // namespace player::gst
