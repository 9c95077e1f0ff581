// Making the engine's elements and the sound output, with its fallbacks.
#pragma once

#include <string>

#include "player/gst/gst_handles.h"

namespace player::qt {
class VideoWidget;
}

namespace player::gst {

using qt::VideoWidget;

ElementPtr makeElement(const char* factory);

// A sink that opens, or nullptr; tried in READY so a missing sound server is found now
// rather than as an error on every file.
ElementPtr openableSink(const char* factory);
ElementPtr openable(ElementPtr sink);

// The audio output: our own on the sound server (pulse_output.h), else ALSA's; `silent`
// tells whether it had to fall back to no sound at all.
ElementPtr makeAudioSink(const std::string& description, bool& silent);

// No sound output: said once a run on standard error, and on the surface as a note that
// leaves a video's picture free.
void tellSilent(VideoWidget* surface);

}  // namespace player::gst
