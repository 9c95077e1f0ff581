// The sound server's sink as the player sets it up, on the real private server.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "player/gst/audio_sink.h"

namespace {

struct Unref {
    void operator()(gpointer p) const { gst_object_unref(p); }
};
using Element = std::unique_ptr<GstElement, Unref>;

// The streams the server holds, one line each.
std::string serverStreams() {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen("pactl list short sink-inputs 2>&1", "r"),
                                               pclose);
    if (!pipe) return "pactl did not run";
    std::array<char, 256> line{};
    while (fgets(line.data(), line.size(), pipe.get())) out += line.data();
    return out;
}

class AudioSink : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("PULSE_SERVER")) {
            const char* required = std::getenv("PLAYER_REQUIRE_REAL");
            if (required && std::string(required) == "1")
                FAIL() << "PULSE_SERVER is not set: run under with-pulse.sh";
            GTEST_SKIP() << "no private sound server (run under scripts/with-pulse.sh)";
        }
        if (!gst_is_initialized()) gst_init(nullptr, nullptr);
    }

    // A pulsesink set up as the player sets it up, in READY.
    static Element heldSink() {
        GstElement* raw = gst_element_factory_make("pulsesink", nullptr);
        if (!raw) return nullptr;
        Element sink(GST_ELEMENT(gst_object_ref_sink(raw)));
        gst_element_set_state(sink.get(), GST_STATE_READY);
        player::gst::holdStartUntilFirstData(sink.get());
        return sink;
    }
};

// Asked for its formats before its stream exists, the sink opened a probe stream on the
// server, whose own large latency then ran the server's sink ahead of the next stream.
TEST_F(AudioSink, FormatsAreAnsweredWithoutAStreamOnTheServer) {
    Element sink = heldSink();
    ASSERT_NE(sink, nullptr);
    GstPad* pad = gst_element_get_static_pad(sink.get(), "sink");
    GstCaps* caps = gst_pad_query_caps(pad, nullptr);
    ASSERT_NE(caps, nullptr);
    EXPECT_FALSE(gst_caps_is_empty(caps));
    GstCaps* raw = gst_caps_from_string(
        "audio/x-raw, format=S16LE, layout=interleaved, "
        "rate=44100, channels=2");
    EXPECT_TRUE(gst_caps_can_intersect(caps, raw));
    EXPECT_TRUE(gst_pad_query_accept_caps(pad, raw));
    GstCaps* coded = gst_caps_from_string("audio/x-ac3, framed=true");
    EXPECT_FALSE(gst_pad_query_accept_caps(pad, coded));
    EXPECT_EQ(serverStreams(), "");
    gst_caps_unref(coded);
    gst_caps_unref(raw);
    gst_caps_unref(caps);
    gst_object_unref(pad);
    gst_element_set_state(sink.get(), GST_STATE_NULL);
}

// A held stream is started by its writes once its buffer is full, or by its end: every
// sound, however short, plays to its end (the sink's own clock runs only once started,
// so a stream never started would never end). Each runs on a fresh sink.
TEST_F(AudioSink, AHeldStreamPlaysToItsEndWhateverItsLength) {
    struct Case {
        const char* name;
        int buffers;
        int samplesPerBuffer;
    };
    for (const Case c : {Case{"one sample", 1, 1}, Case{"10 ms", 1, 441},
                         Case{"below the buffer", 3, 441}, Case{"half a second", 25, 882}}) {
        SCOPED_TRACE(c.name);
        Element pipeline(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr))));
        GstElement* src = gst_element_factory_make("audiotestsrc", nullptr);
        GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
        Element sink = heldSink();
        ASSERT_TRUE(src && convert && sink);
        g_object_set(src, "num-buffers", c.buffers, "samplesperbuffer", c.samplesPerBuffer,
                     nullptr);
        g_object_set(sink.get(), "buffer-time", gint64{80000}, nullptr);
        gst_bin_add_many(GST_BIN(pipeline.get()), src, convert, sink.get(), nullptr);
        ASSERT_TRUE(gst_element_link_many(src, convert, sink.get(), nullptr));
        gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
        GstBus* bus = gst_element_get_bus(pipeline.get());
        GstMessage* message = gst_bus_timed_pop_filtered(
            bus, 5 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        ASSERT_NE(message, nullptr) << "no end within 5 s";
        EXPECT_EQ(GST_MESSAGE_TYPE(message), GST_MESSAGE_EOS);
        gst_message_unref(message);
        gst_object_unref(bus);
        gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    }
}

}  // namespace
