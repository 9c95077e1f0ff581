// The state table, cell by cell, and what each state reads as.
#include <gtest/gtest.h>

#include "player/player_machine_fixture.h"

namespace {

using namespace machine_tests;

// One cell of the table. Each row brings its own starting state, so rows do not depend on one
// another and can be added in any place.
struct Row {
    // Shown with a failure, as the row's only name.
    const char* what;
    // Fields not named in a row's initializer keep their defaults, so the row names just what
    // matters for its case.
    MachineState before;
    Event event;
    // The whole state is compared, so a row also proves what must be forgotten: Stop while opening
    // with a seek held at 4 s has to end in a plain Stopped, without the 4.
    MachineState after;
    // Order counts. An accepted file halts the old one, by its old URI, before the new one is
    // opened, and in the error rows Fail comes last, after the halt and the release. Empty braces
    // mean that nothing may be done, though the state may still change.
    Effects effects;
};

// The table above transition(), cell by cell.
const Row kRows[] = {
    // SetFile (1): what played halts, its picture up, and the new file opens once checked.
    {"set, empty", at(Empty{}), SetFile{"/x.ogg"}, checked(),
     {haltBare(false), ClearMessage{}, CheckName{"/x.ogg"}, kOpening}},
    {"set, failed", at(Failed{}), SetFile{"/x.ogg"}, checked(),
     {haltUri(false), ClearMessage{}, CheckName{"/x.ogg"}, kOpening}},
    {"set, stopped", at(Stopped{.heldSeek = 2.0}), SetFile{"/x.ogg"}, checked(),
     {haltUri(false), ClearMessage{}, CheckName{"/x.ogg"}, kOpening}},
    // The file before may have been opening for long: the new one gets the whole bound.
    {"set, opening", at(Opening{.wantPlaying = false, .heldSeek = 3.0}), SetFile{"/x.ogg"},
     checked(), {haltOpening(false), ClearMessage{}, CheckName{"/x.ogg"}, kOpening}},
    {"set, paused", at(Paused{.hasPlayed = true}, true), SetFile{"/x.ogg"},
     checked(Opening{}, true), {haltUri(false), ClearMessage{}, CheckName{"/x.ogg"}, kOpening}},
    {"set, standing by", at(kStandingBy, true), SetFile{"/x.ogg"}, checked(Opening{}, true),
     {haltUri(false), ClearMessage{}, CheckName{"/x.ogg"}, kOpening}},
    {"set, ended with pictures", at(Ended{}, true), SetFile{"/x.ogg"}, checked(Opening{}, true),
     {haltUri(false), ClearMessage{}, CheckName{"/x.ogg"}, kOpening}},
    {"set, playing at the end", at(PlayingAtEnd{}, true), SetFile{"/x.ogg"},
     checked(Opening{}, true), {haltUri(false), ClearMessage{}, CheckName{"/x.ogg"}, kOpening}},
    {"set, playing", at(Playing{}, true), SetFile{"/x.ogg"}, checked(Opening{}, true),
     {haltUri(false), ClearMessage{}, CheckName{"/x.ogg"}, kOpening}},
    {"set, while the name before is still checked", checked(), SetFile{"/x.ogg"}, checked(),
     {haltBare(false), ClearMessage{}, CheckName{"/x.ogg"}, kOpening}},
    {"set, the prepared file during its hand-over: taken over as it plays",
     handingOver(at(Playing{})), SetFile{"/music/b.ogg"}, withUri(at(Playing{}), kNext),
     {TakeOver{"/music/b.ogg"}}},
    {"set, another file during a hand-over", handingOver(at(Playing{})), SetFile{"/x.ogg"},
     checked(), {haltUri(false, true), ClearMessage{}, CheckName{"/x.ogg"}, kOpening}},

    // Refused (2), only the check's own answer; the picture flag stays.
    {"refused", checked(Opening{}, true), Refused{"Resource not found."}, withUri(at(Empty{}, true), ""),
     {FailLater{"Resource not found."}, kOff}},
    {"refused, stopped during the check", checked(Stopped{}), Refused{"r"}, at(Empty{}),
     {FailLater{"r"}, kOff}},

    // Accepted (3), only the check's own answer: the file opens as wished meanwhile.
    {"accepted", checked(Opening{}, true), Accepted{kNext, ""}, withUri(at(Opening{}, true), kNext),
     {Open{kNext}, kOpening}},
    {"accepted, paused and a seek held meanwhile",
     checked(Opening{.wantPlaying = false, .heldSeek = 3.0}), Accepted{kNext, ""},
     withUri(at(Opening{.wantPlaying = false, .heldSeek = 3.0}), kNext), {Open{kNext}, kOpening}},
    {"accepted, stopped during the check: given halted", checked(Stopped{.heldSeek = 2.0}),
     Accepted{kNext, ""}, withUri(at(Stopped{.heldSeek = 2.0}), kNext), {Open{kNext, false}}},
    {"accepted without an engine", checked(), Accepted{"", "no engine"}, at(Empty{}),
     {FailLater{"no engine"}, kOff}},

    // While the name is checked, calls wait for its answer; a stall is the check's own.
    {"play, stopped during the check: the answer opens it", checked(Stopped{.heldSeek = 5.0}),
     Play{}, checked(Opening{.heldSeek = 5.0}), {kOpening}},
    {"stop during the check", checked(Opening{}, true), Stop{}, checked(Stopped{}, true),
     {haltBare(true), kOff}},
    {"clear during the check", checked(Opening{}, true), Clear{}, at(Empty{}),
     {ClearMessage{}, haltBare(true), kOff}},
    {"stalled: the check never answered", checked(Opening{}, true), Stalled{"s"}, kFailedBare,
     {ClearPicture{}, kOff, Fail{"s"}}},

    // Clear: Empty from everywhere, the picture gone.
    {"clear, empty", at(Empty{}), Clear{}, at(Empty{}),
     {ClearMessage{}, Halt{true, "", false}}},
    {"clear, failed", at(Failed{}), Clear{}, at(Empty{}), {ClearMessage{}, haltUri(true), kOff}},
    {"clear, stopped", at(Stopped{}), Clear{}, at(Empty{}), {ClearMessage{}, haltUri(true), kOff}},
    {"clear, opening", at(Opening{}, true), Clear{}, at(Empty{}),
     {ClearMessage{}, haltOpening(true), kOff}},
    {"clear, paused", at(Paused{}, true), Clear{}, at(Empty{}),
     {ClearMessage{}, haltUri(true), kOff}},
    {"clear, playing", at(Playing{}, true), Clear{}, at(Empty{}),
     {ClearMessage{}, haltUri(true), kOff}},
    {"clear, ended", at(Ended{}, true), Clear{}, at(Empty{}), {ClearMessage{}, haltUri(true), kOff}},
    {"clear, playing at the end", at(PlayingAtEnd{}, true), Clear{}, at(Empty{}),
     {ClearMessage{}, haltUri(true), kOff}},

    // Play (4).
    {"play, stopped: from the held seek", at(Stopped{.heldSeek = 5.0}), Play{},
     at(Opening{.heldSeek = 5.0}),
     {Preroll{}, kOpening}},
    {"play, opening: the wish on", at(Opening{.wantPlaying = false}), Play{}, at(Opening{}), {}},
    {"play, paused", at(Paused{.seekTarget = 2.0}), Play{},
     at(Playing{.seekTarget = 2.0}), {SetPlaying{}, kPlaying}},
    {"play, ended: the end again", at(Ended{}), Play{}, at(PlayingAtEnd{}),
     {EndLater{}, kPlaying}},
    {"play, ended with a seek in flight", at(Ended{.seekTarget = 2.0}), Play{},
     at(PlayingAtEnd{.seekTarget = 2.0}), {EndLater{}, kPlaying}},
    {"play, paused after a seek done: restarted from there", at(kSeekDone),
     Play{}, at(Opening{.heldSeek = 5.0}), {haltUri(false), Preroll{}, kOpening}},
    {"play, paused with that seek in flight: after it", at(kSeekInFlight),
     Play{}, at(kPlayWaits), {ArmReopen{}}},

    // Pause.
    {"pause, opening: the wish off", at(Opening{.heldSeek = 1.0}), Pause{},
     at(Opening{.wantPlaying = false, .heldSeek = 1.0}), {}},
    {"pause, paused: no Play after the seek", at(kPlayWaits), Pause{},
     at(kSeekInFlight), {}},
    {"pause, playing", at(Playing{.seekTarget = 2.0}), Pause{},
     at(Paused{.hasPlayed = true, .seekTarget = 2.0}),
     {SetPaused{}, kOff}},
    {"pause, playing again at the end: reads as the end", at(PlayingAtEnd{.seekTarget = 2.0}),
     Pause{}, at(Ended{.seekTarget = 2.0}), {SetPaused{}, kOff}},

    // Stop.
    {"stop, opening", at(Opening{.heldSeek = 4.0}, true), Stop{}, at(Stopped{}, true),
     {haltOpening(true), kOff}},
    {"stop, paused", at(kPlayWaits), Stop{}, at(Stopped{}),
     {haltUri(true), kOff}},
    {"stop, playing during a hand-over", handingOver(at(Playing{})), Stop{}, at(Stopped{}),
     {haltUri(true, true), kOff}},
    {"stop, ended", at(Ended{}, true), Stop{}, at(Stopped{}, true), {haltUri(true), kOff}},
    {"stop, playing at the end", at(PlayingAtEnd{}), Stop{}, at(Stopped{}),
     {haltUri(true), kOff}},

    // Seek: every seek restarts the watch, even one ignored.
    {"seek, empty", at(Empty{}), Seek{3}, at(Empty{}), {kOff}},
    {"seek, failed", at(Failed{}), Seek{3}, at(Failed{}), {kOff}},
    {"seek, stopped: held", at(Stopped{}), Seek{3}, at(Stopped{.heldSeek = 3.0}), {kOff}},
    {"seek, opening: held", at(Opening{}), Seek{3}, at(Opening{.heldSeek = 3.0}), {kOpening}},
    {"seek, paused before playing", at(Paused{}), Seek{3},
     at(Paused{.seekTarget = 3.0}), {SeekTo{3}, kOff}},
    {"seek, paused after playing: Play restarts from it", at(Paused{.hasPlayed = true}), Seek{3},
     at(Paused{.hasPlayed = true, .reopenAt = 3.0, .seekTarget = 3.0}), {SeekTo{3}, kOff}},
    {"seek, ended: paused, and Play restarts from it", at(Ended{}), Seek{3},
     at(Paused{.hasPlayed = true, .reopenAt = 3.0, .seekTarget = 3.0}), {SeekTo{3}, kOff}},
    {"seek, playing at the end", at(PlayingAtEnd{}), Seek{3}, at(Playing{.seekTarget = 3.0}),
     {SeekTo{3}, kPlaying}},

    // Prerolled (5).
    {"prerolled, opening to play, with pictures", at(Opening{}), Prerolled{true},
     at(Playing{}, true), {SetPlaying{}, kPlaying}},
    {"prerolled, opening paused, held seek, sound only",
     at(Opening{.wantPlaying = false, .heldSeek = 5.0}, true),
     Prerolled{false}, at(Paused{.seekTarget = 5.0}),
     {ClearPicture{}, SeekTo{5}, kOff}},
    {"prerolled, paused: the seek done", at(kSeekInFlight),
     Prerolled{true}, at(kSeekDone), {}},
    {"prerolled, paused with Play waiting: restarted from the seek",
     at(kPlayWaits), Prerolled{true}, at(Opening{.heldSeek = 5.0}),
     {haltUri(false), Preroll{}, kOpening}},
    {"prerolled, playing: the seek done", at(Playing{.seekTarget = 5.0}), Prerolled{false},
     at(Playing{}), {}},
    {"prerolled, ended: the seek done", at(Ended{.seekTarget = 5.0}), Prerolled{false},
     at(Ended{}), {}},
    {"prerolled, playing at the end: the seek done", at(PlayingAtEnd{.seekTarget = 5.0}),
     Prerolled{false}, at(PlayingAtEnd{}), {}},

    // Error (6).
    {"error, empty: the engine never had the file", at(Empty{}, true), Error{"e"}, kFailedBare,
     {ClearPicture{}, kOff, Fail{"e"}}},
    {"error, failed after a refusal", kFailedBare, Error{"e"}, kFailedBare,
     {ClearPicture{}, Fail{"e"}}},
    {"error, failed after the engine's error", at(Failed{}), Error{"e"}, at(Failed{}),
     {haltUri(true), Release{}, Fail{"e"}}},
    {"error, stopped", at(Stopped{}), Error{"e"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"e"}}},
    {"error, opening", at(Opening{}, true), Error{"e"}, at(Failed{}),
     {haltOpening(true), Release{}, kOff, Fail{"e"}}},
    {"error, paused", at(Paused{}), Error{"e"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"e"}}},
    {"error, playing", at(Playing{}), Error{"e"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"e"}}},
    {"open failed, empty", at(Empty{}), OpenFailed{"o"}, kFailedBare,
     {ClearPicture{}, kOff, Fail{"o"}}},
    {"open failed, stopped", at(Stopped{}), OpenFailed{"o"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"o"}}},
    {"open failed, opening", at(Opening{}), OpenFailed{"o"}, at(Failed{}),
     {haltOpening(true), Release{}, kOff, Fail{"o"}}},
    {"open failed, paused", at(Paused{}), OpenFailed{"o"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"o"}}},
    {"open failed, playing", at(Playing{}), OpenFailed{"o"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"o"}}},
    {"stalled, opening", at(Opening{}), Stalled{"s"}, at(Failed{}),
     {haltOpening(true), Release{}, kOff, Fail{"s"}}},
    {"stalled, playing", at(Playing{}), Stalled{"s"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"s"}}},
    {"error, standing by", at(kStandingBy, true), Error{"e"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"e"}}},
    {"error, ended", at(Ended{}), Error{"e"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"e"}}},
    {"error, playing at the end", at(PlayingAtEnd{}), Error{"e"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"e"}}},
    {"open failed, standing by", at(kStandingBy), OpenFailed{"o"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"o"}}},
    {"open failed, ended", at(Ended{}), OpenFailed{"o"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"o"}}},
    {"open failed, playing at the end", at(PlayingAtEnd{}), OpenFailed{"o"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"o"}}},
    {"stalled, playing at the end", at(PlayingAtEnd{}), Stalled{"s"}, at(Failed{}),
     {haltUri(true), Release{}, kOff, Fail{"s"}}},

    // The end.
    {"end, playing", at(Playing{.seekTarget = 1.0}), EndOfStream{}, at(Ended{.seekTarget = 1.0}),
     {kOff, NotifyEnd{}}},
    {"end, playing at the end", at(PlayingAtEnd{.seekTarget = 1.0}), EndOfStream{},
     at(Ended{.seekTarget = 1.0}), {kOff, NotifyEnd{}}},
    {"end again, playing at the end", at(PlayingAtEnd{}), EndAgain{}, at(Ended{}),
     {kOff, NotifyEnd{}}},
    {"reopen due, Play waiting", at(kPlayWaits), ReopenDue{},
     at(Opening{.heldSeek = 5.0}), {haltUri(false), Preroll{}, kOpening}},

    // Streams and the hand-over (8).
    {"first stream, noted", at(Opening{}), StreamStarted{1},
     [] { auto s = at(Opening{}); s.streamStarted = true; s.group = 1; return s; }(), {}},
    {"another group while playing: the prepared file",
     [] { auto s = at(Playing{}); s.streamStarted = true; s.group = 1; return s; }(),
     StreamStarted{2},
     [] { auto s = at(Playing{}); s.streamStarted = true; s.group = 2; return s; }(),
     {TakePrepared{}}},
    {"a stream without a group while playing",
     [] { auto s = at(Playing{}); s.streamStarted = true; s.group = 1; return s; }(),
     StreamStarted{std::nullopt},
     [] { auto s = at(Playing{}); s.streamStarted = true; return s; }(), {TakePrepared{}}},
    {"another group while playing at the end: the prepared file",
     [] { auto s = at(PlayingAtEnd{}); s.streamStarted = true; s.group = 1; return s; }(),
     StreamStarted{2},
     [] { auto s = at(PlayingAtEnd{}); s.streamStarted = true; s.group = 2; return s; }(),
     {TakePrepared{}}},
    {"another group while ended, noted only",
     [] { auto s = at(Ended{}); s.streamStarted = true; s.group = 1; return s; }(),
     StreamStarted{2},
     [] { auto s = at(Ended{}); s.streamStarted = true; s.group = 2; return s; }(), {}},
    {"a stream while standing by, noted only", at(kStandingBy), StreamStarted{2},
     [] { auto s = at(kStandingBy); s.streamStarted = true; s.group = 2; return s; }(), {}},
    {"another group while paused, noted only",
     [] { auto s = at(Paused{}); s.streamStarted = true; s.group = 1; return s; }(),
     StreamStarted{2},
     [] { auto s = at(Paused{}); s.streamStarted = true; s.group = 2; return s; }(), {}},
    {"prepared taken: the end told", at(Playing{.seekTarget = 3.0}),
     PreparedTaken{"/music/b.ogg", kNext}, handingOver(at(Playing{})),
     {NotifyEnd{}, ConcludeHandOver{}}},
    {"prepared taken, ended", at(Ended{.seekTarget = 3.0}), PreparedTaken{"/music/b.ogg", kNext},
     handingOver(at(Ended{})), {NotifyEnd{}, ConcludeHandOver{}}},
    {"prepared taken, playing at the end", at(PlayingAtEnd{.seekTarget = 3.0}),
     PreparedTaken{"/music/b.ogg", kNext}, handingOver(at(PlayingAtEnd{})),
     {NotifyEnd{}, ConcludeHandOver{}}},
    {"prepared taken, standing by", at(kStandingBy), PreparedTaken{"/music/b.ogg", kNext},
     handingOver(at(kStandingBy)), {NotifyEnd{}, ConcludeHandOver{}}},
    {"hand-over done, not taken over: the file before, halted", handingOver(at(Playing{})),
     HandOverDone{}, at(Stopped{}), {haltUri(true, true), kOff}},
    {"hand-over done, paused meanwhile", handingOver(at(Paused{.hasPlayed = true})), HandOverDone{},
     at(Stopped{}), {haltUri(true, true), kOff}},
    {"hand-over done, ended", handingOver(at(Ended{})), HandOverDone{}, at(Stopped{}),
     {haltUri(true, true), kOff}},
    {"hand-over done, playing at the end", handingOver(at(PlayingAtEnd{})), HandOverDone{},
     at(Stopped{}), {haltUri(true, true), kOff}},
    {"hand-over done, standing by", handingOver(at(kStandingBy)), HandOverDone{}, at(Stopped{}),
     {haltUri(true, true), kOff}},

    // Standing by (9): halted at the point, the picture up; a seek or Play takes it up.
    {"stand by, paused", at(Paused{.hasPlayed = true}, true), StandBy{7},
     at(kStandingBy, true), {haltUri(false)}},
    {"stand by, paused before playing, a seek in flight", at(Paused{.seekTarget = 7.0}, true),
     StandBy{7}, at(kStandingBy, true), {haltUri(false)}},
    {"stand by, paused with the next file prepared", handingOver(at(Paused{.hasPlayed = true})),
     StandBy{7}, at(kStandingBy), {haltUri(false, true)}},
    // Its picture comes with the seek that hands it back.
    {"stand by, opening paused", at(Opening{.wantPlaying = false, .heldSeek = 7.0}), StandBy{7},
     at(kStandingBy), {haltOpening(false), kOff}},
    {"seek, standing by: opens paused at the point", at(kStandingBy, true), Seek{9},
     at(Opening{.wantPlaying = false, .heldSeek = 9.0}, true), {Preroll{}, kOpening}},
    {"play, standing by: from the point held", at(kStandingBy, true), Play{},
     at(Opening{.heldSeek = 7.0}, true), {Preroll{}, kOpening}},
    {"stop, standing by", at(kStandingBy, true), Stop{}, at(Stopped{}, true),
     {haltUri(true), kOff}},
    {"clear, standing by", at(kStandingBy, true), Clear{}, at(Empty{}),
     {ClearMessage{}, haltUri(true), kOff}},
};

// The checks are EXPECTs, so one wrong row does not hide those after it.
TEST(PlayerStateMachine, EveryCellOfTheTable) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        // No machine object is involved, so nothing is carried over from one row to the next.
        const auto step = PlayerStateMachine::transition(row.before, row.event);
        EXPECT_EQ(step.next, row.after);
        EXPECT_EQ(step.effects, row.effects);
    }
}

// The "-" cells: nothing changes and nothing is done.
TEST(PlayerStateMachine, IgnoredCellsChangeNothing) {
    const MachineState empty = at(Empty{}), failed = at(Failed{}),
                       stopped = at(Stopped{.heldSeek = 2.0}),
                       opening = at(Opening{.heldSeek = 2.0}), paused = at(kSeekDone),
                       standingBy = at(kStandingBy), ended = at(Ended{}), playing = at(Playing{}),
                       playingAtEnd = at(PlayingAtEnd{});
    const struct {
        Event event;
        std::vector<MachineState> states;
    } ignored[] = {
        // A late answer: the check was superseded, or the file cleared, stopped or failed.
        {Refused{"r"},
         {empty, failed, stopped, opening, paused, standingBy, ended, playing, playingAtEnd}},
        {Accepted{kNext, ""},
         {empty, failed, stopped, opening, paused, standingBy, ended, playing, playingAtEnd}},
        // What the file before does, late, while the name is checked.
        {Prerolled{true}, {checked()}},
        {StandBy{3}, {checked(Opening{.wantPlaying = false})}},
        {Play{}, {empty, failed, playing, playingAtEnd}},
        {Pause{}, {empty, failed, stopped, standingBy, ended}},
        {Stop{}, {empty, failed, stopped}},
        // The halt that stood by made the engine's word on its seek stale.
        {Prerolled{true}, {empty, failed, stopped, standingBy}},
        {OpenFailed{"o"}, {failed}},
        {Stalled{"s"}, {empty, failed, stopped, paused, standingBy, ended}},
        {EndOfStream{}, {empty, failed, stopped, opening, paused, standingBy, ended}},
        {EndAgain{}, {empty, failed, stopped, opening, paused, standingBy, ended, playing}},
        {ReopenDue{},
         {empty, failed, stopped, opening, paused, standingBy, ended, playing, playingAtEnd}},
        {HandOverDone{},
         {empty, failed, stopped, opening, paused, standingBy, ended, playing, playingAtEnd}},
        {StandBy{3},
         {empty, failed, stopped, opening, at(kPlayWaits), standingBy, ended, playing,
          playingAtEnd}},
    };
    for (const auto& cell : ignored) {
        for (const MachineState& s : cell.states) {
            const auto step = PlayerStateMachine::transition(s, cell.event);
            EXPECT_EQ(step.next, s) << "event #" << cell.event.index();
            EXPECT_TRUE(step.effects.empty()) << "event #" << cell.event.index();
        }
    }
}

TEST(PlayerStateMachine, WhatEachStateReadsAs) {
    const struct {
        MachineState state;
        PlayState plays;
        std::optional<double> position;
        bool frames;
        bool onItsWay;  // to the picture of the point asked for
    } rows[] = {
        {at(Empty{}), PlayState::Stopped, {}, false, false},
        {at(Failed{}), PlayState::Stopped, {}, false, false},
        {at(Stopped{.heldSeek = 4.0}), PlayState::Stopped, 4.0, false, false},
        {at(Opening{}), PlayState::Playing, {}, true, true},
        // The preroll frame is from the start, not from where the file is going.
        {at(Opening{.wantPlaying = false, .heldSeek = 4.0}), PlayState::Paused, 4.0, false, true},
        {at(Paused{}), PlayState::Paused, {}, true, false},
        {at(kSeekInFlight), PlayState::Paused, 5.0, true, true},
        {at(Ended{}), PlayState::Stopped, {}, true, false},
        {at(Ended{.seekTarget = 2.0}), PlayState::Stopped, 2.0, true, true},
        {at(kPlayWaits), PlayState::Playing, 5.0, true, true},
        {at(Playing{.seekTarget = 6.0}), PlayState::Playing, 6.0, true, true},
        {at(PlayingAtEnd{}), PlayState::Playing, {}, true, false},
        {at(PlayingAtEnd{.seekTarget = 6.0}), PlayState::Playing, 6.0, true, true},
        // Reads as the pause it stands for; nothing more is to come.
        {at(kStandingBy), PlayState::Paused, 7.0, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.state));
        EXPECT_EQ(row.state.playState(), row.plays);
        EXPECT_EQ(row.state.wantedPosition(), row.position);
        EXPECT_EQ(row.state.showsFrames(), row.frames);
        EXPECT_EQ(row.state.onItsWay(), row.onItsWay);
    }
}

}  // namespace
