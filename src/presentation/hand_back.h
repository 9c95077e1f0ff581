// Esc in the enlarged window while it plays: the main player is made ready, paused, at a
// point a little ahead of the enlarged one, and takes over as that one gets there, so that
// nothing is shown or heard twice and the sound stops only for the switch itself.
#pragma once

#include <optional>

#include "platform/media_player.h"

namespace presentation {

// How far ahead the main player is first aimed: its preparation (a preroll and an accurate
// seek) must be done before the enlarged player gets there.
inline constexpr double kHandBackLeadS = 0.25;
// Aims after the first that came too late; then the enlarged player is paused and the main
// one waited for, as when it does not play.
inline constexpr int kHandBackTries = 3;

// Where the main player is made ready: the start of the first picture due at least `lead`
// after `position`, and a millisecond into it, so that an accurate seek shows that picture
// and not the one before; `position` + `lead` when the pictures' timing is not known.
// Nothing when the file ends before that.
std::optional<double> handBackPoint(double position, double lead,
                                    std::optional<platform::PictureTime> shown, double duration);

// What to do while the main player, ready at `point`, waits for the enlarged player.
struct HandBackStep {
    enum Kind { Wait, Switch, Missed } kind = Wait;
    int waitMs = 0;  // for Wait
};
HandBackStep handBackStep(double point, double position,
                          std::optional<platform::PictureTime> shown);

}  // namespace presentation
