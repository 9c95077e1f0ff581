// The bus messages the player acts on, built by hand: no pipeline runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "player/gst/bus_events.h"
#include "player/gst/gst_handles.h"

namespace {

using namespace player;
using player::gst::eventOf;

struct BusEvents : ::testing::Test {
    BusEvents() {
        if (!gst_is_initialized()) gst_init(nullptr, nullptr);
    }
    using Message = std::unique_ptr<GstMessage, player::gst::MessageUnref>;
};

TEST_F(BusEvents, EachMessageTheHandlerLetsThroughIsItsEvent) {
    const auto prerolled = [](const std::optional<Event>& e) {
        return e ? std::get_if<event::Prerolled>(&*e) : nullptr;
    };
    Message done(gst_message_new_async_done(nullptr, GST_CLOCK_TIME_NONE));
    ASSERT_TRUE(prerolled(eventOf(done.get(), 0)));
    EXPECT_FALSE(prerolled(eventOf(done.get(), 0))->picture);
    EXPECT_TRUE(prerolled(eventOf(done.get(), 2))->picture);

    Message eos(gst_message_new_eos(nullptr));
    const auto end = eventOf(eos.get(), 0);
    EXPECT_TRUE(end && std::holds_alternative<event::EndOfStream>(*end));

    GError* error = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE, "bad data");
    Message failed(gst_message_new_error(nullptr, error, "debug text"));
    g_error_free(error);
    const auto fault = eventOf(failed.get(), 0);
    ASSERT_TRUE(fault && std::holds_alternative<event::Error>(*fault));
    EXPECT_EQ(std::get<event::Error>(*fault).reason, "bad data");  // not the debug text
}

// Another group is the prepared file; a stream without one counts as another too.
TEST_F(BusEvents, AStreamStartCarriesItsGroupOrNone) {
    Message grouped(gst_message_new_stream_start(nullptr));
    gst_message_set_group_id(grouped.get(), 7);
    const auto with = eventOf(grouped.get(), 0);
    ASSERT_TRUE(with && std::holds_alternative<event::StreamStarted>(*with));
    EXPECT_EQ(std::get<event::StreamStarted>(*with).group, std::optional<unsigned>(7));

    Message bare(gst_message_new_stream_start(nullptr));
    const auto without = eventOf(bare.get(), 0);
    ASSERT_TRUE(without && std::holds_alternative<event::StreamStarted>(*without));
    EXPECT_EQ(std::get<event::StreamStarted>(*without).group, std::nullopt);
}

TEST_F(BusEvents, AnErrorWithoutATextAndOtherMessages) {
    GError* error = g_error_new_literal(GST_CORE_ERROR, GST_CORE_ERROR_FAILED, "");
    g_free(error->message);
    error->message = nullptr;
    Message silent(gst_message_new_error(nullptr, error, nullptr));
    g_error_free(error);
    const auto fault = eventOf(silent.get(), 0);
    ASSERT_TRUE(fault && std::holds_alternative<event::Error>(*fault));
    EXPECT_EQ(std::get<event::Error>(*fault).reason, "Internal data stream error.");

    Message warning(gst_message_new_buffering(nullptr, 50));
    EXPECT_FALSE(eventOf(warning.get(), 0));
    Message state(gst_message_new_state_changed(nullptr, GST_STATE_READY, GST_STATE_PAUSED,
                                                GST_STATE_VOID_PENDING));
    EXPECT_FALSE(eventOf(state.get(), 0));
}

}  // namespace
