#include "presentation/transport.h"

#include <string>
#include <string_view>

#include "model/program_state.h"
#include "platform/media_player.h"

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

    a.svc.form3.ensurePlayer().setFileName(main.fileName());
    a.svc.form3.show();
    main.pause();
    platform::MediaPlayer& enlarged = a.svc.form3.ensurePlayer();
    enlarged.setPosition(main.position());
    enlarged.play();
    // Hidden behind the enlarged window, the main player need not keep its decoders.
    main.standBy();
}

void form3KeyDown(model::ProgramState& a, int keyCode) {
    if (keyCode != model::kKeyEsc) return;
    // Only an open window has a player; asking for one would create the window.
    if (!a.svc.form3.isOpen()) return;
    platform::MediaPlayer& enlarged = a.svc.form3.ensurePlayer();
    enlarged.pause();
    a.svc.player.setPosition(enlarged.position());
    // The enlarged window stays up until the main player shows the same point; a second
    // Esc meanwhile asks again, and the window closes once.
    a.svc.player.whenShown([&a] {
        a.svc.scheduler.singleShot(0, [&a] {
            if (!a.svc.form3.isOpen()) return;
            a.svc.form3.close();
            a.svc.player.play();
        });
    });
}

}  // namespace presentation
