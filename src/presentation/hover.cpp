#include "presentation/hover.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "model/program_state.h"
#include "platform/media_player.h"

namespace presentation {
namespace {

// "x:y" of a screen position, written into `buf` without allocating.
// An int takes at most 11 characters, so each half has room of its own.
std::string_view formatPosition(char (&buf)[24], platform::Point p) {
    char* end = std::to_chars(buf, buf + 11, p.x).ptr;
    *end++ = ':';
    end = std::to_chars(end, end + 11, p.y).ptr;
    return {buf, static_cast<std::size_t>(end - buf)};
}

}  // namespace

void hoverPass(model::ProgramState& a) {
    const platform::Point screen = a.svc.pointer.position();

    char buf[24];
    a.form1.setCaption(model::Control::Command1, formatPosition(buf, screen));

    // The rectangles are window pixels, so the pointer is taken into the window first.
    // 64-bit so that no coordinate or edge sum can overflow.
    const std::int64_t x = std::int64_t{screen.x} - a.windowOrigin.x;
    const std::int64_t y = std::int64_t{screen.y} - a.windowOrigin.y;

    const model::Control muteLabel = model::labelControl(41);
    const auto& labels = model::buttonLabels();
    const auto& rects = model::buttonLabelRects();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const model::Control c = labels[i];
        const model::Rect& r = rects[i];
        const std::int64_t left = r.left, top = r.top;
        const std::int64_t right = left + r.width, bottom = top + r.height;

        // Strict edges: on the boundary no test holds and the label keeps its colour.
        const bool outside = left > x || right < x || top > y || bottom < y;
        if (outside) {
            a.form1.setForeColor(c, model::kWhite);
            continue;
        }
        if (c == muteLabel && a.svc.player.mute()) {
            a.form1.setForeColor(c, model::kRed);  // inside or on the edge
            continue;
        }
        const bool inside = left < x && x < right && top < y && y < bottom;
        if (inside) a.form1.setForeColor(c, model::kYellow);
    }
}

}  // namespace presentation

namespace presentation {

bool HoverWake::due(std::uint32_t now) const {
    return !ranOnce_ || now - lastPass_ >= static_cast<std::uint32_t>(kPeriodMs);
}

// Seen motion needs no linger: the next motion brings its own event.
HoverWake::Step HoverWake::moved(std::uint32_t now) {
    owed_ = true;
    return next(now);
}

HoverWake::Step HoverWake::handled(std::uint32_t now) {
    lastChange_ = now;
    owed_ = true;
    return next(now);
}

HoverWake::Step HoverWake::tick(std::uint32_t now) {
    if (polling(now)) owed_ = true;
    return next(now);
}

bool HoverWake::polling(std::uint32_t now) const {
    return blind_ || now - lastChange_ < static_cast<std::uint32_t>(kLingerMs);
}

HoverWake::Step HoverWake::next(std::uint32_t now) {
    Step s;
    if (owed_ && due(now)) {
        s.runPass = true;
        owed_ = false;
        ranOnce_ = true;
        lastPass_ = now;
    }
    if (owed_ || polling(now)) {
        const std::uint32_t sincePass = now - lastPass_;
        s.wakeInMs = sincePass >= static_cast<std::uint32_t>(kPeriodMs)
                         ? 0
                         : kPeriodMs - static_cast<int>(sincePass);
    }
    return s;
}

}  // namespace presentation
