// A player listener for engine tests: hands the player's events to the handlers, as the
// window does, and notes each one ("end", "error MESSAGE").
#pragma once

#include <string>
#include <vector>

#include "model/program_state.h"
#include "platform/media_player.h"
#include "playback/play_queue.h"

namespace fakes {

class ForwardEvents : public platform::PlayerListener {
  public:
    explicit ForwardEvents(model::ProgramState& a) : a_(a) {}
    void endOfStream() override {
        events.push_back("end");
        playback::endOfStream(a_);
    }
    void playError(const std::string& message) override {
        events.push_back("error " + message);
        playback::playError(a_, message);
    }
    std::vector<std::string> events;

  private:
    model::ProgramState& a_;
};

}  // namespace fakes
