// Which X events are a plain move of the pointer over a window: a move with no button held
// that carries nothing but the pointer's x and y (a wheel's scroll axes and a tablet's
// pressure come in motion events too, and Qt reads those), not made up from a touch.
#pragma once

#include <QPoint>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace app::qt {

// An XInput 2 device event as xcb hands it over (xcb puts full_sequence after the first
// 32 bytes), followed by the button mask and the valuator mask, 4-byte units each.
struct XiDeviceEvent {
    std::uint8_t responseType;
    std::uint8_t extension;
    std::uint16_t sequence;
    std::uint32_t length;
    std::uint16_t eventType;
    std::uint16_t deviceId;
    std::uint32_t time;
    std::uint32_t detail;
    std::uint32_t root;
    std::uint32_t event;
    std::uint32_t child;
    std::uint32_t fullSequence;
    std::int32_t rootX;  // 16.16 fixed point
    std::int32_t rootY;
    std::int32_t eventX;
    std::int32_t eventY;
    std::uint16_t buttonsLen;
    std::uint16_t valuatorsLen;
    std::uint16_t sourceId;
    std::uint8_t pad[2];
    std::uint32_t flags;
    std::uint32_t mods[4];
    std::uint8_t group[4];
};
static_assert(offsetof(XiDeviceEvent, rootX) == 36 && sizeof(XiDeviceEvent) == 84);

inline constexpr std::uint8_t kXGenericEvent = 35;
inline constexpr std::uint16_t kXiMotion = 6;
inline constexpr std::uint32_t kXiPointerEmulated = 1u << 16;

struct PlainMove {
    QPoint local;   // in the window's pixels
    QPoint global;  // on the screen
};

// The move `event` (an xcb event) makes over `window`, if it is a plain one. `xiOpcode` is
// the XInput extension's opcode, 0 while it is not known.
std::optional<PlainMove> plainMoveOver(const void* event, std::uint8_t xiOpcode,
                                       std::uint32_t window);

// What Qt makes of a pointer event it is handed: the X time it carries and whether it
// becomes a mouse event stamped with that time (an enter, a leave or a touch carries none).
struct PointerStamp {
    std::uint32_t time;
    bool mouse;
};

// The stamp of `event` if it is one of the pointer's events (a move, a button, an enter or
// a leave, a touch), core or XInput 2.
std::optional<PointerStamp> pointerStampOf(const void* event, std::uint8_t xiOpcode);

// Whether Qt may still hold pointer events that were read before the one at hand. A move
// taken from the X events is seen at once, while Qt queues what it is handed and delivers
// it later: a move taken then would be overtaken by an older enter or move. So once an
// event goes on to Qt, moves go on too until Qt has delivered a mouse event as new as it.
class QtBacklog {
  public:
    void handedOver(PointerStamp s) {
        behind_ = true;
        last_ = s;
    }
    // Qt delivered a mouse event stamped `time` (X time, which wraps).
    void delivered(std::uint32_t time) {
        const auto ahead = static_cast<std::int32_t>(time - last_.time);
        if (ahead > 0 || (ahead == 0 && last_.mouse)) behind_ = false;
    }
    bool behind() const { return behind_; }

  private:
    bool behind_ = false;
    PointerStamp last_{0, false};
};

}  // namespace app::qt
