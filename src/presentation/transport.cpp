#include "presentation/transport.h"

#include <string>
#include <string_view>

#include "model/program_state.h"
#include "platform/media_player.h"
#include "presentation/hand_back.h"

namespace presentation {
namespace {

constexpr std::string_view kPauseCaption = "Pause";
constexpr std::string_view kRestartCaption = "ReStart >Double Crick!";

// Anything assigned counts as loaded, the "Stop" of stop-by-name included.
bool loaded(model::ProgramState& a) { return !a.svc.player.fileName().empty(); }

// The enlarged window's player cannot take these; mp3 is caught by its last digit.
bool refusedByEnlargedWindow(std::string_view name) {
    if (name.empty()) return true;
    if (name.back() == '3') return true;
    const std::string_view tail = name.size() >= 3 ? name.substr(name.size() - 3) : name;
    return tail == "wav" || tail == "WAV" || tail == "mid" || tail == "MID";
}

}  // namespace

void stopClick(model::ProgramState& a) {
    a.svc.player.setFileName(a.form1.caption(model::labelControl(35)));
    a.setMode(model::Mode::None);
    a.setNowPlaying("");
    a.setIndicator(false);
}

void pauseClick(model::ProgramState& a) {
    if (!loaded(a)) return;
    a.svc.player.pause();
    a.form1.setCaption(model::labelControl(45), kRestartCaption);
}

void pauseDblClick(model::ProgramState& a) {
    if (!loaded(a)) return;
    a.svc.player.play();
    a.form1.setCaption(model::labelControl(45), kPauseCaption);
}

void displaySizeClick(model::ProgramState& a, int label) {
    using platform::DisplaySize;
    DisplaySize size;
    switch (label) {
        case 21:
            size = DisplaySize::Half;
            break;
        case 22:
            size = DisplaySize::Default;
            break;
        case 23:
            size = DisplaySize::Double;
            break;
        case 24:
            size = DisplaySize::FullScreen;
            break;
        default:
            return;
    }
    if (!loaded(a)) return;
    a.svc.player.setDisplaySize(size);
}

void controlPanelClick(model::ProgramState& a) {
    platform::MediaPlayer& p = a.svc.player;
    p.setControlPanel(!p.controlPanel());
}

void tripleSizeClick(model::ProgramState& a) {
    platform::MediaPlayer& main = a.svc.player;
    if (refusedByEnlargedWindow(main.fileName())) return;
    // A hand-back of a window closed meanwhile is over; what it still waits for finds it so.
    if (!a.svc.form3.isOpen()) a.handBack.reset();

    a.svc.form3.ensurePlayer().setFileName(main.fileName());
    a.svc.form3.show();
    main.pause();
    platform::MediaPlayer& enlarged = a.svc.form3.ensurePlayer();
    enlarged.setPosition(main.position());
    enlarged.play();
    // Hidden behind the enlarged window, the main player need not keep its decoders.
    main.standBy();
}

namespace {

void finishHandBack(model::ProgramState& a) {
    a.handBack.reset();
    if (!a.svc.form3.isOpen()) return;
    a.svc.form3.close();
    a.svc.player.play();
}

// The enlarged player paused, the main player goes to its point; the enlarged window stays
// up until the main player shows that point.
void handBackPaused(model::ProgramState& a) {
    platform::MediaPlayer& enlarged = a.svc.form3.ensurePlayer();
    enlarged.pause();
    a.svc.player.setPosition(enlarged.position());
    a.handBack = model::HandBack{.paused = true};
    a.svc.player.whenShown([&a] { a.svc.scheduler.singleShot(0, [&a] { finishHandBack(a); }); });
}

void awaitPoint(model::ProgramState& a);

// The main player is made ready ahead of the enlarged one, which plays on meanwhile.
void aimHandBack(model::ProgramState& a, double lead) {
    platform::MediaPlayer& enlarged = a.svc.form3.ensurePlayer();
    const int tries = a.handBack ? a.handBack->tries : 0;
    const std::optional<double> point =
        handBackPoint(enlarged.position(), lead, enlarged.shownPicture(), enlarged.duration());
    if (!point || tries >= kHandBackTries) return handBackPaused(a);
    a.handBack = model::HandBack{.point = *point, .lead = lead, .tries = tries + 1};
    a.svc.player.setPosition(*point);
    a.svc.player.whenShown([&a] { a.svc.scheduler.singleShot(0, [&a] { awaitPoint(a); }); });
}

// Ready at the point: the switch comes as the enlarged player gets there.
void awaitPoint(model::ProgramState& a) {
    if (!a.handBack || !a.svc.form3.isOpen()) return a.handBack.reset();
    platform::MediaPlayer& enlarged = a.svc.form3.ensurePlayer();
    // Paused or ended meanwhile, it will not get there.
    if (enlarged.playState() != platform::PlayState::Playing) return handBackPaused(a);
    const HandBackStep step =
        handBackStep(a.handBack->point, enlarged.position(), enlarged.shownPicture());
    switch (step.kind) {
        case HandBackStep::Wait:
            a.svc.scheduler.singleShot(step.waitMs, [&a] { awaitPoint(a); });
            return;
        case HandBackStep::Missed:
            return aimHandBack(a, a.handBack->lead * 2);
        case HandBackStep::Switch:
            // The main player is at the point already: set again, it would seek once more.
            enlarged.pause();
            return finishHandBack(a);
    }
}

}  // namespace

void form3KeyDown(model::ProgramState& a, int keyCode) {
    if (keyCode != model::kKeyEsc) return;
    // Only an open window has a player; asking for one would create the window.
    if (!a.svc.form3.isOpen()) return;
    // Under way already: the window closes once.
    if (a.handBack) return;
    if (a.svc.form3.ensurePlayer().playState() == platform::PlayState::Playing)
        aimHandBack(a, kHandBackLeadS);
    else
        handBackPaused(a);
}

}  // namespace presentation
