/*
 * Decodes raw X events, core and XInput 2 alike, without keeping any state. plainMoveOver tells
 * whether an event is a move that may be taken and where it is; pointerStampOf gives the time by
 * which QtBacklog follows events that go on to Qt. Both ignore XInput events while the opcode is
 * 0.
 */
#include "app/qt/x_motion.h"

#include <xcb/xcb.h>

namespace app::qt {

namespace {

constexpr std::uint32_t kXyValuators = 0x3;  // valuators 0 and 1: the pointer's x and y
constexpr std::uint16_t kCoreButtonMasks = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 |
                                           XCB_BUTTON_MASK_3 | XCB_BUTTON_MASK_4 |
                                           XCB_BUTTON_MASK_5;

// Rounds 16.16 fixed point to the nearest pixel by adding half a pixel: 10.5 is 0xA8000, which
// becomes 0xB0000 and gives 11, while 10.25 gives 10.
int fromFixed(std::int32_t v) { return (v + 0x8000) >> 16; }

// The masks after the event: no button held and no axis but x and y.
bool onlyPosition(const XiDeviceEvent& e) {
    // The masks start right after the struct's 84 bytes, the button words first and the valuator
    // words behind them.
    const auto* masks = reinterpret_cast<const std::uint32_t*>(&e + 1);
    for (int i = 0; i < e.buttonsLen; ++i)
        if (masks[i] != 0) return false;
    masks += e.buttonsLen;
    // Only the first word may have bits set, and only the lowest two: 0x3 passes, 0x5 (valuator 2
    // as well) does not.
    for (int i = 0; i < e.valuatorsLen; ++i)
        if ((masks[i] & (i == 0 ? ~kXyValuators : ~0u)) != 0) return false;
    return true;
}

}  // namespace

std::optional<PlainMove> plainMoveOver(const void* event, std::uint8_t xiOpcode,
                                       std::uint32_t window) {
    // The top bit marks an event sent by another client; without it the type compares the same
    // either way.
    const auto type = static_cast<std::uint8_t>(
        static_cast<const xcb_generic_event_t*>(event)->response_type & 0x7f);
    if (type == kXGenericEvent) {
        const auto* e = static_cast<const XiDeviceEvent*>(event);
        // Other extensions send generic events too, so the opcode is compared before the event
        // type means anything. onlyPosition comes last because it reads past the struct, where
        // only a device event has masks.
        if (xiOpcode == 0 || e->extension != xiOpcode || e->eventType != kXiMotion ||
            e->event != window || (e->flags & kXiPointerEmulated) || !onlyPosition(*e))
            return std::nullopt;
        return PlainMove{{fromFixed(e->eventX), fromFixed(e->eventY)},
                         {fromFixed(e->rootX), fromFixed(e->rootY)}};
    }
    if (type == XCB_MOTION_NOTIFY) {
        const auto* e = static_cast<const xcb_motion_notify_event_t*>(event);
        if (e->event != window || (e->state & kCoreButtonMasks) != 0) return std::nullopt;
        return PlainMove{{e->event_x, e->event_y}, {e->root_x, e->root_y}};
    }
    return std::nullopt;
}

// The window is not compared here: an event of another window is stamped too, and counts in the
// backlog.
std::optional<PointerStamp> pointerStampOf(const void* event, std::uint8_t xiOpcode) {
    const auto type = static_cast<std::uint8_t>(
        static_cast<const xcb_generic_event_t*>(event)->response_type & 0x7f);
    switch (type) {
        case kXGenericEvent: {
            const auto* e = static_cast<const XiDeviceEvent*>(event);
            if (xiOpcode == 0 || e->extension != xiOpcode) return std::nullopt;
            switch (e->eventType) {
                case 4:  // XI_ButtonPress
                case 5:  // XI_ButtonRelease
                case kXiMotion:
                    return PointerStamp{e->time, true};
                // An enter or a leave has its time where a device event has it.
                case 7:   // XI_Enter
                case 8:   // XI_Leave
                case 18:  // XI_TouchBegin
                case 19:  // XI_TouchUpdate
                case 20:  // XI_TouchEnd
                    // With false, a mouse event of the same time does not clear the backlog: after
                    // an enter at 500, one stamped 500 leaves Qt behind and one stamped 501
                    // catches up.
                    return PointerStamp{e->time, false};
                default:
                    return std::nullopt;
            }
        }
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
            return PointerStamp{static_cast<const xcb_button_press_event_t*>(event)->time, true};
        case XCB_MOTION_NOTIFY:
            return PointerStamp{static_cast<const xcb_motion_notify_event_t*>(event)->time, true};
        case XCB_ENTER_NOTIFY:
        case XCB_LEAVE_NOTIFY:
            return PointerStamp{static_cast<const xcb_enter_notify_event_t*>(event)->time, false};
        default:
            return std::nullopt;
    }
}

}  // namespace app::qt
