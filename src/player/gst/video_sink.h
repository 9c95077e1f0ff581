// The engine's end of the video path: a bin that converts and scales each picture to the
// size its surface shows it at, and the sink that hands the pictures over without copying
// them. The scaler is the engine's video filter, ahead of the queue before the sink: the
// queue then holds pictures at the size shown, and each decoded picture goes back to the
// decoder as soon as it is scaled (1080p: some 3 MB a picture).
#pragma once

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <QImage>
#include <memory>
#include <mutex>

#include "player/gst/gst_handles.h"
#include "player/video_fit.h"
#include "player/view_target.h"

namespace player::gst {

class VideoSink {
  public:
    // `callbacks` (with `data`) receive the pictures from the application sink inside.
    VideoSink(std::shared_ptr<ViewTarget> target, const GstAppSinkCallbacks& callbacks,
              gpointer data);
    ~VideoSink();
    VideoSink(const VideoSink&) = delete;
    VideoSink& operator=(const VideoSink&) = delete;

    // The bin for playbin's video-filter and the element for its video-sink; both null
    // when the engine lacks the elements.
    GstElement* scaler() const { return bin_.get(); }
    GstElement* sink() const { return sink_.get(); }
    // What the file's pictures measure in square pixels, before any scaling.
    PictureSize natural() const;

  private:
    static GstPadProbeReturn onEvent(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    void applyLocked(const ViewTarget::View& view);

    std::shared_ptr<ViewTarget> target_;
    ElementPtr bin_;
    ElementPtr sink_;
    GstElement* filter_ = nullptr;   // owned by the bin
    GstElement* colours_ = nullptr;  // what converts the colours, owned by the bin
    int watchId_ = 0;
    mutable std::mutex mutex_;
    PictureSize natural_;
    PictureSize scaled_;
    bool seen_ = true;
};

// The picture of `sample` as an image over the engine's own buffer, which it holds until
// the image and its last copy are gone. Null when the sample holds no BGRx picture.
QImage imageOverSample(GstSample* sample);

}  // namespace player::gst
