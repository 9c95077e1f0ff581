// The window toolkit's behaviour when the program sets a control, raising the
// handlers of the layers below.
#pragma once

#include <string>

#include "model/program_state.h"

namespace playback {
struct PlaybackState;
}

namespace app {

// Every ProgramState is made with one of these. A listing that arrives may run a click
// that waited for it, and clicks need playback's state, which stays the caller's.
class ToolkitEmulation final : public model::Toolkit {
  public:
    explicit ToolkitEmulation(playback::PlaybackState& playback) : playback_(playback) {}

    void setChecked(model::ProgramState& a, int n, bool checked) override;
    void setSliderValue(model::ProgramState& a, int value) override;
    void setDirFolder(model::ProgramState& a, const std::string& folder,
                      const std::string& orElse) override;
    void listingArrived(model::ProgramState& a) override;

  private:
    playback::PlaybackState& playback_;
};

}  // namespace app
