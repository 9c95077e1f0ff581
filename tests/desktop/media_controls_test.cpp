#include "desktop/media_controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channels/channel_board.h"
#include "fakes/fakes.h"
#include "model/program_state.h"

namespace {

using model::labelControl;
using model::Mode;
using platform::PlayState;

// The pause button's caption is kPause while playing or with nothing loaded and kRestart once
// paused, so it shows whether a command updated the button as well as the player.
constexpr std::string_view kPause = "Pause";
constexpr std::string_view kRestart = "ReStart >Double Crick!";

class MediaControlsTest : public ::testing::Test {
  protected:
    fakes::TestApp t;
    // Refers into t, so t has to be declared before it.
    model::ProgramState& a = t.app;
    fakes::FakePlayer& player = t.player;
    // One watch serves a whole test because track ids are compared from one read to the next.
    desktop::MediaWatch watch;

    // Replaces the queue and its position only. The mode and the player stay as they were, and
    // index is not checked against the number of entries.
    void setQueue(std::vector<std::string> entries, std::int16_t index) {
        a.store.List1.clear();
        for (const auto& e : entries) a.store.List1.append(e);
        a.PlayIndex = index;
    }
    const std::string& pauseCaption() const { return a.form1.caption(labelControl(45)); }
};

TEST_F(MediaControlsTest, StatusFollowsTheMainPlayer) {
    const struct {
        PlayState player;
        PlayState shown;
    } cases[] = {
        {PlayState::Playing, PlayState::Playing},
        {PlayState::Paused, PlayState::Paused},
        {PlayState::Stopped, PlayState::Stopped},
    };
    player.setFileName("/m/a.mpg");
    for (const auto& c : cases) {
        player.state = c.player;
        EXPECT_EQ(watch.read(a).status, c.shown) << static_cast<int>(c.player);
    }
}

// While the enlarged window is open its player is the one on screen: the desktop is
// shown it and drives it, and nothing it asks starts the main player behind it.
TEST_F(MediaControlsTest, TheEnlargedWindowsPlayerIsShownAndDriven) {
    a.setMode(Mode::FolderAll);
    setQueue({"/m/a.mpg", "/m/b.mpg"}, 0);
    player.setFileName("/m/a.mpg");
    player.pause();  // as the hand-over leaves it
    auto& enlarged = static_cast<fakes::FakePlayer&>(t.form3.ensurePlayer());
    enlarged.setFileName("/m/a.mpg");
    enlarged.length = 30;
    enlarged.setPosition(12);
    player.calls.clear();

    platform::MediaState s = watch.read(a);
    EXPECT_EQ(s.status, PlayState::Playing);
    EXPECT_EQ(s.path, "/m/a.mpg");
    EXPECT_EQ(s.lengthUs, 30'000'000);
    EXPECT_TRUE(s.canPlay);
    // That window has no Skip or Back.
    EXPECT_FALSE(s.canGoNext);
    EXPECT_FALSE(s.canGoPrevious);

    const struct {
        void (*request)(model::ProgramState&);
        PlayState after;
    } steps[] = {
        {desktop::playPause, PlayState::Paused}, {desktop::playPause, PlayState::Playing},
        {desktop::pause, PlayState::Paused},     {desktop::play, PlayState::Playing},
        {desktop::next, PlayState::Playing},     {desktop::previous, PlayState::Playing},
    };
    for (const auto& step : steps) {
        step.request(a);
        EXPECT_EQ(enlarged.state, step.after);
        EXPECT_EQ(watch.read(a).status, step.after);
    }
    EXPECT_EQ(enlarged.assigned(), std::vector<std::string>{"/m/a.mpg"});
    EXPECT_TRUE(player.calls.empty()) << player.calls.front();
    EXPECT_EQ(a.PlayIndex, 0);

    // Stop halts both, so that Esc afterwards hands over a halted player.
    desktop::stop(a);
    EXPECT_EQ(enlarged.fileName(), "Stop");
    EXPECT_EQ(player.fileName(), "Stop");
    s = watch.read(a);
    EXPECT_EQ(s.status, PlayState::Stopped);
    EXPECT_FALSE(s.canPlay);
    desktop::playPause(a);
    EXPECT_EQ(enlarged.state, PlayState::Stopped);
    EXPECT_EQ(player.state, PlayState::Stopped);
}

// Play is offered only where it would start or go on with something.
TEST_F(MediaControlsTest, PlayIsOfferedWhereItDoesSomething) {
    const struct {
        const char* what;
        const char* name;
        PlayState state;
        bool canPlay;
    } cases[] = {
        {"nothing loaded", "", PlayState::Stopped, false},
        {"after Stop", "Stop", PlayState::Stopped, false},
        {"played to its end", "/m/a.mpg", PlayState::Stopped, false},
        {"paused", "/m/a.mpg", PlayState::Paused, true},
        {"playing", "/m/a.mpg", PlayState::Playing, true},
    };
    for (const auto& c : cases) {
        fakes::TestApp fresh;
        if (*c.name) fresh.player.setFileName(c.name);
        fresh.player.state = c.state;
        fresh.player.calls.clear();
        desktop::MediaWatch w;
        EXPECT_EQ(w.read(fresh.app).canPlay, c.canPlay) << c.what;
        EXPECT_EQ(desktop::canPlay(fresh.app), c.canPlay) << c.what;
        desktop::play(fresh.app);
        // Where Play is not offered it does nothing.
        if (!c.canPlay) {
            EXPECT_TRUE(fresh.player.calls.empty()) << c.what;
        }
    }
}

// A jump of the position is told (the desktop's widgets then set their bars again);
// playing on, or a new file, is not.
TEST_F(MediaControlsTest, JumpsOfThePositionAreCounted) {
    player.setFileName("/m/a.mpg");
    player.setPosition(5);
    std::uint64_t jumps = watch.read(a).jumps;
    const auto after = [&](auto change) {
        change();
        const platform::MediaState s = watch.read(a);
        const bool jumped = s.jumps != jumps;
        jumps = s.jumps;
        return jumped;
    };
    EXPECT_FALSE(after([&] {
        t.clock.now += 2000;
        player.setPosition(7);
    })) << "playing on";
    EXPECT_FALSE(after([&] { player.pause(); }));
    EXPECT_FALSE(after([&] { t.clock.now += 5000; })) << "paused a while";
    EXPECT_TRUE(after([&] { player.setPosition(0); })) << "restart";
    EXPECT_EQ(watch.read(a).jumpedToUs, 0);
    EXPECT_TRUE(after([&] { player.setPosition(20); })) << "a seek ahead";
    EXPECT_EQ(watch.read(a).jumpedToUs, 20'000'000);
    EXPECT_FALSE(after([&] {
        player.setFileName("/m/b.mpg");
        player.setPosition(0);
    })) << "a new file";
    // The hand-over to the enlarged window, at the same point.
    EXPECT_TRUE(after([&] {
        auto& enlarged = t.form3.ensurePlayer();
        enlarged.setFileName("/m/b.mpg");
        enlarged.setPosition(0);
    })) << "hand-over";
}

TEST_F(MediaControlsTest, VolumeIsTheSlidersLevelAndSettingItDrags) {
    t.sound.devices.resize(1);
    const struct {
        double asked;
        int slider;
        double shown;
    } cases[] = {
        {0.0, -32768, 0.0},  {1.0, 32767, 1.0}, {0.5, 0, 32768 / 65535.0},
        {-3.0, -32768, 0.0}, {7.0, 32767, 1.0},
    };
    for (const auto& c : cases) {
        desktop::setVolume(a, c.asked);
        EXPECT_EQ(a.form1.value(model::Control::HScroll1), c.slider) << c.asked;
        EXPECT_DOUBLE_EQ(watch.read(a).volume, c.shown) << c.asked;
    }
    // As a drag does: the slider's Change sets the device.
    desktop::setVolume(a, 1.0);
    desktop::setVolume(a, 0.0);
    EXPECT_EQ(t.sound.devices[0].volume, 0u);
    desktop::setVolume(a, 1.0);
    EXPECT_EQ(t.sound.devices[0].volume, 0xFFFF'FFFFu);
}

TEST_F(MediaControlsTest, PauseAndPlayDoWhatThePauseButtonDoes) {
    player.setFileName("/m/a.mpg");
    // Loading the file was itself recorded. Clearing it leaves just the four commands for the
    // exact comparison at the end.
    player.calls.clear();

    desktop::pause(a);
    EXPECT_EQ(player.state, PlayState::Paused);
    EXPECT_EQ(pauseCaption(), kRestart);
    desktop::play(a);
    EXPECT_EQ(player.state, PlayState::Playing);
    EXPECT_EQ(pauseCaption(), kPause);
    desktop::playPause(a);
    EXPECT_EQ(player.state, PlayState::Paused);
    EXPECT_EQ(pauseCaption(), kRestart);
    desktop::playPause(a);
    EXPECT_EQ(player.state, PlayState::Playing);
    EXPECT_EQ(pauseCaption(), kPause);
    EXPECT_EQ(player.calls, (std::vector<std::string>{"pause", "play", "pause", "play"}));
}

TEST_F(MediaControlsTest, NothingLoadedNothingHappens) {
    for (auto request :
         {desktop::play, desktop::pause, desktop::playPause, desktop::next, desktop::previous}) {
        request(a);
        EXPECT_TRUE(player.calls.empty());
        EXPECT_EQ(pauseCaption(), kPause);
    }
    platform::MediaState none;
    none.volume = desktop::volume(a);
    EXPECT_EQ(watch.read(a), none);
}

TEST_F(MediaControlsTest, StopDoesWhatTheStopButtonDoes) {
    a.setMode(Mode::FolderAll);
    setQueue({"/m/a.mpg", "/m/b.mpg"}, 1);
    player.setFileName("/m/b.mpg");
    a.setNowPlaying("/m/b.mpg");
    a.setIndicator(true);

    desktop::stop(a);
    EXPECT_EQ(player.fileName(), "Stop");
    EXPECT_EQ(a.mode(), Mode::None);
    EXPECT_EQ(a.form1.caption(labelControl(26)), "");
    EXPECT_FALSE(a.form1.visible(labelControl(42)));
    EXPECT_EQ(a.PlayIndex, 1);  // the queue is left as it was
    const platform::MediaState s = watch.read(a);
    EXPECT_EQ(s.status, PlayState::Stopped);
    EXPECT_TRUE(s.path.empty());
    // Stopped after Stop, nothing is offered to Skip through.
    EXPECT_FALSE(s.canGoNext);
}

TEST_F(MediaControlsTest, NextAndPreviousMoveThroughTheQueueAsSkipAndBack) {
    a.setMode(Mode::FolderAll);
    // Index 2 is the last of three entries, so next wraps to 0, and previous from 0 wraps back to
    // 2.
    setQueue({"/m/a.mpg", "/m/b.mpg", "/m/c.mpg"}, 2);
    desktop::next(a);
    EXPECT_EQ(player.fileName(), "/m/a.mpg");  // wraps as Skip does
    EXPECT_EQ(a.PlayIndex, 0);
    desktop::previous(a);
    EXPECT_EQ(player.fileName(), "/m/c.mpg");
    EXPECT_EQ(a.PlayIndex, 2);
    EXPECT_EQ(a.form1.caption(labelControl(26)), "/m/c.mpg");
}

TEST_F(MediaControlsTest, NextAndPreviousCanGoWhereSkipAndBackAct) {
    // In the queue modes one queued entry is enough to go both ways. In Channel mode the marker's
    // neighbours decide, on a ring of 20: with marker 20 and files on 1 and 20, next reaches 1,
    // while previous finds 19 empty.
    const struct {
        const char* what;
        Mode mode;
        std::vector<std::string> queue;
        int marker;
        std::vector<int> assigned;  // channels holding a file
        bool next, previous;
    } cases[] = {
        {"folder queue", Mode::FolderAll, {"/m/a.mpg"}, 0, {}, true, true},
        {"channel queue", Mode::All, {"/m/a.mpg", "/m/b.mpg"}, 0, {}, true, true},
        {"shuffle", Mode::Shuffle, {"/m/a.mpg"}, 0, {}, true, true},
        {"folder shuffle", Mode::FolderShuffle, {"/m/a.mpg"}, 0, {}, true, true},
        {"a queue mode with nothing queued", Mode::FolderAll, {}, 0, {}, false, false},
        {"no mode", Mode::None, {"/m/a.mpg"}, 0, {}, false, false},
        {"file list", Mode::FileList, {"/m/a.mpg"}, 0, {}, false, false},
        {"channel, both neighbours", Mode::Channel, {}, 5, {4, 5, 6}, true, true},
        {"channel, next unassigned", Mode::Channel, {}, 5, {4, 5}, false, true},
        {"channel 20 wraps to 1", Mode::Channel, {}, 20, {1, 20}, true, false},
        {"channel 1 wraps to 20", Mode::Channel, {}, 1, {1, 20}, false, true},
    };
    for (const auto& c : cases) {
        // Mode, queue and assigned channels would otherwise carry over from the row before.
        fakes::TestApp fresh;
        model::ProgramState& b = fresh.app;
        b.setMode(c.mode);
        for (const auto& e : c.queue) b.store.List1.append(e);
        for (int ch : c.assigned)
            channels::setChannelText(b, ch, "/m/ch" + std::to_string(ch) + ".mpg");
        b.setChannelMarker(c.marker);
        EXPECT_EQ(desktop::canSkip(b), c.next) << c.what;
        EXPECT_EQ(desktop::canBack(b), c.previous) << c.what;

        // What is offered is what a Skip or Back then does.
        const std::string before = fresh.player.fileName();
        desktop::next(b);
        // The new player's name starts empty, so even a queue of one file shows up as a change.
        // Only next is carried out here; the way back is checked through canBack alone.
        EXPECT_EQ(fresh.player.fileName() != before, c.next) << c.what;
    }
}

TEST_F(MediaControlsTest, MetadataNamesTheFileAndANewFileGetsANewTrack) {
    player.setFileName("/media/films/my clip.mpg");
    platform::MediaState first = watch.read(a);
    EXPECT_EQ(first.title, "my clip.mpg");
    EXPECT_EQ(first.path, "/media/films/my clip.mpg");
    EXPECT_TRUE(first.trackId.starts_with(desktop::kTrackPath)) << first.trackId;

    player.pause();
    EXPECT_EQ(watch.read(a).trackId, first.trackId);  // the same file

    player.setFileName("/media/films/other.mpg");
    const platform::MediaState second = watch.read(a);
    EXPECT_NE(second.trackId, first.trackId);

    // Halted by name: no file, no track; the same file again is a new track.
    player.setFileName("Stop");
    EXPECT_TRUE(watch.read(a).path.empty());
    EXPECT_TRUE(watch.read(a).trackId.empty());
    player.setFileName("/media/films/other.mpg");
    const platform::MediaState third = watch.read(a);
    // The path is the same as in the second read, so the id cannot come from the path alone.
    // Comparing with the first as well rules out two ids used in turn.
    EXPECT_NE(third.trackId, second.trackId);
    EXPECT_NE(third.trackId, first.trackId);
}

TEST_F(MediaControlsTest, MetadataTakesTheTitleArtistsAndAlbumFromTheTags) {
    const struct {
        const char* what;
        platform::MediaTags tags;
        const char* title;
    } cases[] = {
        {"all tags", {"Evening Song", {"Ann", "Bo"}, "Tunes"}, "Evening Song"},
        {"artist and album, no title", {"", {"Ann"}, "Tunes"}, "my song.mp3"},
        {"no tags", {}, "my song.mp3"},
    };
    for (const auto& c : cases) {
        player.fileTags = c.tags;
        player.setFileName("/music/my song.mp3");
        const platform::MediaState s = watch.read(a);
        EXPECT_EQ(s.title, c.title) << c.what;
        EXPECT_EQ(s.artists, c.tags.artists) << c.what;
        EXPECT_EQ(s.album, c.tags.album) << c.what;
    }
}

TEST_F(MediaControlsTest, ScreensaverHeldOnlyWhileAPicturePlays) {
    // The hold needs one player that is both Playing and has a picture, and either window's player
    // will do: in the fifth row the main one is paused and the enlarged one keeps the hold.
    const struct {
        const char* what;
        PlayState main;
        bool mainPicture;
        bool enlargedOpen;
        PlayState enlarged;
        bool held;
    } cases[] = {
        {"video playing", PlayState::Playing, true, false, PlayState::Stopped, true},
        {"sound only", PlayState::Playing, false, false, PlayState::Stopped, false},
        {"video paused", PlayState::Paused, true, false, PlayState::Stopped, false},
        {"video stopped or ended", PlayState::Stopped, true, false, PlayState::Stopped, false},
        {"in the enlarged window", PlayState::Paused, true, true, PlayState::Playing, true},
        {"enlarged window paused", PlayState::Paused, true, true, PlayState::Paused, false},
    };
    for (const auto& c : cases) {
        fakes::TestApp fresh;
        fresh.player.setFileName("/m/a.mpg");
        // Set after setFileName, which would put the state back to Playing.
        fresh.player.state = c.main;
        fresh.player.picture = c.mainPicture;
        if (c.enlargedOpen) {
            // ensurePlayer returns the platform interface. The cast is valid because
            // FakeEnlargedWindow creates nothing but a FakePlayer. The call also opens the window,
            // so it is made only for rows that want it open.
            fakes::FakePlayer& p = static_cast<fakes::FakePlayer&>(fresh.form3.ensurePlayer());
            p.setFileName("/m/a.mpg");
            p.state = c.enlarged;
            p.picture = true;
        }
        EXPECT_EQ(desktop::holdsScreensaver(fresh.app), c.held) << c.what;
        // Asking never opens the enlarged window.
        EXPECT_EQ(fresh.form3.isOpen(), c.enlargedOpen) << c.what;
    }
}

TEST_F(MediaControlsTest, CommandsShowWhatTheyChanged) {
    int shown = 0;
    // The callback should run once for each command, giving 1 after pause and 2 after stop.
    desktop::Commands commands(a, [&] { ++shown; });
    player.setFileName("/m/a.mpg");
    commands.pause();
    EXPECT_EQ(player.state, PlayState::Paused);
    EXPECT_EQ(shown, 1);
    commands.stop();
    EXPECT_EQ(player.fileName(), "Stop");
    EXPECT_EQ(shown, 2);
}

}  // namespace
