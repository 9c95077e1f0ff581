// The state machine driven through sequences of events, as the adapter drives it.
#include <gtest/gtest.h>

#include "player/player_machine_fixture.h"

namespace {

using namespace machine_tests;

// Drives one machine as the adapter does, carrying out nothing.
struct Driven {
    PlayerStateMachine machine;
    Effects send(const Event& event) { return machine.handle(event); }
    // `kUri` set, checked and opening.
    void open() {
        send(SetFile{"/music/a.ogg"});
        send(Accepted{kUri, ""});
    }
    PlayerState kind() const { return machine.current().kind(); }
};

TEST(PlayerStateMachine, APreparedFileTakenOverPlaysOnWithoutAHalt) {
    Driven d;
    EXPECT_EQ(d.send(SetFile{"/music/a.ogg"}),
              (Effects{haltBare(false), ClearMessage{}, CheckName{"/music/a.ogg"}, kOpening}));
    d.send(Accepted{kUri, ""});
    d.send(StreamStarted{7});
    d.send(Prerolled{false});
    ASSERT_EQ(d.kind(), PlayerState::Playing);
    EXPECT_EQ(d.send(StreamStarted{7}), Effects{});  // another stream of the same file
    EXPECT_EQ(d.send(StreamStarted{8}), Effects{TakePrepared{}});
    EXPECT_EQ(d.send(PreparedTaken{"/music/b.ogg", kNext}),
              (Effects{NotifyEnd{}, ConcludeHandOver{}}));
    // The listener, told the end, starts the prepared file.
    EXPECT_EQ(d.send(SetFile{"/music/b.ogg"}), Effects{TakeOver{"/music/b.ogg"}});
    EXPECT_EQ(d.send(HandOverDone{}), Effects{});
    EXPECT_EQ(d.kind(), PlayerState::Playing);
    EXPECT_EQ(d.machine.current().uri, kNext);
    // Its own end is the next file's start, as for the first.
    EXPECT_EQ(d.send(StreamStarted{9}), Effects{TakePrepared{}});
}

TEST(PlayerStateMachine, APreparedFileNotStartedLeavesTheFileBeforeToPlayAgain) {
    Driven d;
    d.open();
    d.send(Prerolled{false});
    d.send(StreamStarted{1});
    d.send(StreamStarted{2});
    d.send(PreparedTaken{"/music/b.ogg", kNext});
    // The listener starts nothing: the engine, already on the next file, is halted and
    // given the one before back, so Play starts that again.
    EXPECT_EQ(d.send(HandOverDone{}), (Effects{haltUri(true, true), kOff}));
    EXPECT_EQ(d.kind(), PlayerState::Stopped);
    EXPECT_EQ(d.send(Play{}), (Effects{Preroll{}, kOpening}));
    // Its streams are told from scratch.
    EXPECT_EQ(d.send(StreamStarted{2}), Effects{});
}

TEST(PlayerStateMachine, ASeekWhilePausedAfterPlayingRestartsTheFileFromThere) {
    Driven d;
    d.open();
    d.send(Pause{});
    d.send(Prerolled{true});
    d.send(Play{});
    d.send(Pause{});
    EXPECT_EQ(d.send(Seek{5}), (Effects{SeekTo{5}, kOff}));
    EXPECT_EQ(d.send(Play{}), Effects{ArmReopen{}});
    EXPECT_EQ(d.machine.current().playState(), PlayState::Playing);
    // The seek done: the file again from its point, playing.
    EXPECT_EQ(d.send(Prerolled{true}), (Effects{haltUri(false), Preroll{}, kOpening}));
    EXPECT_EQ(d.machine.current().wantedPosition(), 5.0);
    EXPECT_EQ(d.send(Prerolled{true}), (Effects{SeekTo{5}, SetPlaying{}, kPlaying}));
    // A Pause while the seek is in flight cancels the Play that waits for it.
    d.send(Pause{});
    d.send(Seek{8});
    d.send(Play{});
    d.send(Pause{});
    EXPECT_EQ(d.send(ReopenDue{}), Effects{});
    EXPECT_EQ(d.send(Prerolled{true}), Effects{});
    EXPECT_EQ(d.kind(), PlayerState::Paused);
}

// Behind the enlarged window and back: the point handed back opens paused, and Play after
// its picture goes straight on, without the restart a seek after playing needs.
TEST(PlayerStateMachine, StandingByTheHandBackOpensPausedAtThePointThenPlays) {
    Driven d;
    d.open();
    d.send(Prerolled{true});
    d.send(Pause{});
    EXPECT_EQ(d.send(StandBy{3}), Effects{haltUri(false)});
    EXPECT_EQ(d.kind(), PlayerState::StandingBy);
    EXPECT_EQ(d.send(Prerolled{true}), Effects{});  // stale: the halt made it so
    EXPECT_EQ(d.send(Seek{9}), (Effects{Preroll{}, kOpening}));
    EXPECT_EQ(d.machine.current().playState(), PlayState::Paused);
    EXPECT_EQ(d.send(Prerolled{true}), (Effects{SeekTo{9}, kOff}));
    EXPECT_TRUE(d.machine.current().onItsWay());
    EXPECT_EQ(d.send(Prerolled{true}), Effects{});
    EXPECT_FALSE(d.machine.current().onItsWay());
    EXPECT_EQ(d.send(Play{}), (Effects{SetPlaying{}, kPlaying}));
}

TEST(PlayerStateMachine, PlayAtTheEndEndsAgainUnlessASeekCameBetween) {
    Driven d;
    d.open();
    d.send(Prerolled{false});
    EXPECT_EQ(d.send(EndOfStream{}), (Effects{kOff, NotifyEnd{}}));
    EXPECT_EQ(d.kind(), PlayerState::Ended);
    EXPECT_EQ(d.machine.current().playState(), PlayState::Stopped);
    EXPECT_EQ(d.send(Play{}), (Effects{EndLater{}, kPlaying}));
    EXPECT_EQ(d.kind(), PlayerState::PlayingAtEnd);
    EXPECT_EQ(d.send(EndAgain{}), (Effects{kOff, NotifyEnd{}}));
    d.send(Play{});
    d.send(Seek{1});
    EXPECT_EQ(d.send(EndAgain{}), Effects{});
    EXPECT_EQ(d.kind(), PlayerState::Playing);
}

TEST(PlayerStateMachine, AStallFailsOnlyAFileThatShouldMove) {
    Driven d;
    d.open();
    d.send(Pause{});
    d.send(Prerolled{true});
    EXPECT_EQ(d.send(Stalled{"playback stalled"}), Effects{});
    d.send(Play{});
    EXPECT_EQ(d.send(Stalled{"playback stalled"}),
              (Effects{haltUri(true), Release{}, kOff, Fail{"playback stalled"}}));
    EXPECT_FALSE(d.machine.current().picture);
    // The next file is watched from its own start.
    EXPECT_EQ(d.send(SetFile{"/music/b.ogg"}),
              (Effects{haltUri(false), ClearMessage{}, CheckName{"/music/b.ogg"}, kOpening}));
    EXPECT_EQ(d.send(Accepted{kNext, ""}), (Effects{Open{kNext}, kOpening}));
}

TEST(PlayerStateMachine, ABadNameFailsLaterWithoutTheEngine) {
    Driven d;
    d.send(SetFile{"/nothing"});
    EXPECT_EQ(d.send(Refused{"Resource not found."}),
              (Effects{FailLater{"Resource not found."}, kOff}));
    EXPECT_EQ(d.kind(), PlayerState::Empty);
    EXPECT_EQ(d.send(Error{"Resource not found."}),
              (Effects{ClearPicture{}, kOff, Fail{"Resource not found."}}));
    EXPECT_EQ(d.kind(), PlayerState::Failed);
}

}  // namespace
