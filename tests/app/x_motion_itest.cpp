#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstring>
#include <optional>
#include <vector>

#include "app/qt/x_motion.h"

namespace {

using app::qt::plainMoveOver;
using app::qt::PointerStamp;
using app::qt::pointerStampOf;
using app::qt::QtBacklog;
using app::qt::XiDeviceEvent;

constexpr std::uint8_t kOpcode = 131;
constexpr std::uint32_t kWindow = 0x200006;

// An XInput 2 motion over the window at (10.5, 20.25), screen (30.5, 40.25), with the
// given button and valuator masks after it.
std::vector<std::uint32_t> xiMotion(std::vector<std::uint32_t> buttons,
                                    std::vector<std::uint32_t> valuators) {
    XiDeviceEvent e{};
    e.responseType = app::qt::kXGenericEvent;
    e.extension = kOpcode;
    e.eventType = app::qt::kXiMotion;
    e.event = kWindow;
    e.eventX = 10 * 65536 + 32768;
    e.eventY = 20 * 65536 + 16384;
    e.rootX = 30 * 65536 + 32768;
    e.rootY = 40 * 65536 + 16384;
    e.buttonsLen = static_cast<std::uint16_t>(buttons.size());
    e.valuatorsLen = static_cast<std::uint16_t>(valuators.size());
    std::vector<std::uint32_t> out(sizeof e / 4);
    std::memcpy(out.data(), &e, sizeof e);
    out.insert(out.end(), buttons.begin(), buttons.end());
    out.insert(out.end(), valuators.begin(), valuators.end());
    out.resize(out.size() + 8);  // the axis values
    return out;
}

XiDeviceEvent& header(std::vector<std::uint32_t>& event) {
    return *reinterpret_cast<XiDeviceEvent*>(event.data());
}

// Only a buttonless move of the pointer's own x and y over the window is a plain move: a
// wheel's scroll axes, a held button, a move made up from a touch, another window or
// another extension's event all go on to Qt.
TEST(XMotion, OnlyAButtonlessMoveOfXAndYOverTheWindowIsPlain) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> event;
        std::uint8_t opcode;
        bool plain;
    };
    auto emulated = xiMotion({0}, {0x3});
    header(emulated).flags = app::qt::kXiPointerEmulated;
    auto elsewhere = xiMotion({0}, {0x3});
    header(elsewhere).event = kWindow + 1;
    auto press = xiMotion({0}, {0x3});
    header(press).eventType = 4;  // XI_ButtonPress
    auto otherExtension = xiMotion({0}, {0x3});
    header(otherExtension).extension = kOpcode + 1;
    std::vector<Case> cases = {
        {"x and y", xiMotion({0}, {0x3}), kOpcode, true},
        {"x alone, no button mask", xiMotion({}, {0x1}), kOpcode, true},
        {"before the opcode is known", xiMotion({0}, {0x3}), 0, false},
        {"a button held", xiMotion({0x2}, {0x3}), kOpcode, false},
        {"a button above 31 held", xiMotion({0, 0x1}, {0x3}), kOpcode, false},
        {"a wheel's scroll axis", xiMotion({0}, {0x3 | 0x8}), kOpcode, false},
        {"an axis above 31", xiMotion({0}, {0x3, 0x1}), kOpcode, false},
        {"made up from a touch", emulated, kOpcode, false},
        {"over another window", elsewhere, kOpcode, false},
        {"a button press", press, kOpcode, false},
        {"another extension's event", otherExtension, kOpcode, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto move = plainMoveOver(c.event.data(), c.opcode, kWindow);
        ASSERT_EQ(move.has_value(), c.plain);
        if (move) {
            EXPECT_EQ(move->local, QPoint(11, 20));  // halves round up
            EXPECT_EQ(move->global, QPoint(31, 40));
        }
    }
}

// Core motion, as Qt takes it where XInput 2 is off: plain while no button is held.
TEST(XMotion, ACoreMoveIsPlainWithoutAButtonHeld) {
    struct Case {
        const char* what;
        std::uint16_t state;
        bool plain;
    };
    const Case cases[] = {
        {"nothing held", 0, true},
        {"shift held", XCB_MOD_MASK_SHIFT, true},
        {"the left button held", XCB_BUTTON_MASK_1, false},
        {"the right button held", XCB_BUTTON_MASK_3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xcb_motion_notify_event_t e{};
        e.response_type = XCB_MOTION_NOTIFY;
        e.event = kWindow;
        e.event_x = -3;
        e.event_y = 7;
        e.root_x = 100;
        e.root_y = 200;
        e.state = c.state;
        const auto move = plainMoveOver(&e, kOpcode, kWindow);
        ASSERT_EQ(move.has_value(), c.plain);
        if (move) {
            EXPECT_EQ(move->local, QPoint(-3, 7));
            EXPECT_EQ(move->global, QPoint(100, 200));
        }
        e.event = kWindow + 1;
        EXPECT_FALSE(plainMoveOver(&e, kOpcode, kWindow)) << "another window's move";
    }
}

// Every pointer event carries its X time; only moves and buttons reach Qt's filters as
// mouse events stamped with it. Other events are none of the pointer's.
TEST(XMotion, APointerEventsStampIsItsTimeAndWhetherQtMakesAMouseEventOfIt) {
    struct Case {
        const char* what;
        std::uint16_t xiType;
        std::optional<bool> mouse;  // none: not a pointer event
    };
    const Case cases[] = {
        {"a press", 4, true},   {"a release", 5, true},     {"a move", 6, true},
        {"an enter", 7, false}, {"a leave", 8, false},      {"a touch", 18, false},
        {"a focus", 9, {}},     {"a device change", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto event = xiMotion({0}, {0x3});
        header(event).eventType = c.xiType;
        header(event).time = 5000;
        const auto stamp = pointerStampOf(event.data(), kOpcode);
        ASSERT_EQ(stamp.has_value(), c.mouse.has_value());
        if (stamp) {
            EXPECT_EQ(stamp->time, 5000u);
            EXPECT_EQ(stamp->mouse, *c.mouse);
        }
        EXPECT_FALSE(pointerStampOf(event.data(), kOpcode + 1)) << "another extension's";
    }
    xcb_enter_notify_event_t enter{};
    enter.response_type = XCB_ENTER_NOTIFY;
    enter.time = 77;
    const auto stamp = pointerStampOf(&enter, kOpcode);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->time, 77u);
    EXPECT_FALSE(stamp->mouse);
    xcb_key_press_event_t key{};
    key.response_type = XCB_KEY_PRESS;
    EXPECT_FALSE(pointerStampOf(&key, kOpcode));
}

// After an event goes on to Qt, moves go on too until Qt has delivered a mouse event as
// new as it: an enter read before a move must not reach the pointer after it.
TEST(XMotion, QtIsBehindUntilItDeliversAMouseEventAsNewAsTheLastHandedOver) {
    QtBacklog b;
    EXPECT_FALSE(b.behind());
    b.handedOver(PointerStamp{1000, false});  // an enter
    EXPECT_TRUE(b.behind());
    b.delivered(990);  // a move read before it
    EXPECT_TRUE(b.behind());
    b.delivered(1000);  // as old as the enter: it may have been read before it
    EXPECT_TRUE(b.behind());
    b.delivered(1001);
    EXPECT_FALSE(b.behind());

    b.handedOver(PointerStamp{2000, true});  // a move handed on is delivered with its time
    b.delivered(2000);
    EXPECT_FALSE(b.behind());

    // X time wraps after 49 days.
    b.handedOver(PointerStamp{0xfffffff0u, false});
    b.delivered(0xffffffe0u);
    EXPECT_TRUE(b.behind());
    b.delivered(0x10u);
    EXPECT_FALSE(b.behind());
}

}  // namespace
