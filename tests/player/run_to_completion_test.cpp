#include "player/run_to_completion.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "player/player_state_machine.h"

namespace {

using player::RunToCompletion;

TEST(RunToCompletion, AnEventRaisedInsideAnotherIsHandledAfterIt) {
    RunToCompletion<std::string> events;
    std::vector<std::string> seen;
    std::function<void(const std::string&)> handle = [&](const std::string& e) {
        seen.push_back("begin " + e);
        if (e == "a") {
            events.run("b", handle);
            events.run("c", handle);
        }
        if (e == "b") events.run("d", handle);
        seen.push_back("end " + e);
    };
    events.run("a", handle);
    EXPECT_EQ(seen, (std::vector<std::string>{"begin a", "end a", "begin b", "end b", "begin c",
                                              "end c", "begin d", "end d"}));
    EXPECT_FALSE(events.running());
}

// The end of a file before a hand-over, carried out as the adapter does: the listener,
// told after the transition, takes the prepared file over, and the hand-over's conclusion
// comes behind that, so the engine plays on without a halt.
TEST(RunToCompletion, TheListenerDecidesTheHandOverBeforeItConcludes) {
    using namespace player;
    PlayerStateMachine machine;
    RunToCompletion<Event> events;
    std::vector<Effect> done;
    std::function<void(const Event&)> handle = [&](const Event& e) {
        std::vector<Effect> calls;
        for (Effect& effect : machine.handle(e)) {
            if (std::holds_alternative<effect::TakePrepared>(effect))
                events.run(event::PreparedTaken{"/b.ogg", "file:///b.ogg"}, handle);
            if (std::holds_alternative<effect::NotifyEnd>(effect) ||
                std::holds_alternative<effect::ConcludeHandOver>(effect))
                calls.push_back(effect);
            else
                done.push_back(effect);
        }
        for (const Effect& call : calls) {
            if (std::holds_alternative<effect::NotifyEnd>(call))
                events.run(event::SetFile{"/b.ogg"}, handle);  // the listener
            else
                events.run(event::HandOverDone{}, handle);
        }
    };
    for (const Event& e :
         std::vector<Event>{event::SetFile{"/a.ogg"}, event::Accepted{"file:///a.ogg", ""},
                            event::StreamStarted{1}, event::Prerolled{false}})
        events.run(e, handle);
    done.clear();
    events.run(event::StreamStarted{2}, handle);
    EXPECT_EQ(done, (std::vector<Effect>{effect::TakePrepared{}, effect::TakeOver{"/b.ogg"}}));
    EXPECT_EQ(machine.current().kind(), PlayerState::Playing);
    EXPECT_EQ(machine.current().uri, "file:///b.ogg");
}

}  // namespace
