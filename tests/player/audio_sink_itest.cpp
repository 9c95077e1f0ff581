// The sound output as the player sets it up, on the real private server.
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "player/gst/pulse_output.h"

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

    // Waits up to 5 s for the end of `pipeline`; true when it ended without an error.
    static bool ended(GstElement* pipeline) {
        GstBus* bus = gst_element_get_bus(pipeline);
        GstMessage* message = gst_bus_timed_pop_filtered(
            bus, 5 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        const bool eos = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
        if (message) gst_message_unref(message);
        gst_object_unref(bus);
        return eos;
    }

    // The output as the player makes it, in READY.
    static Element heldSink() {
        Element sink(player::gst::makePulseOutput().release());
        if (sink) gst_element_set_state(sink.get(), GST_STATE_READY);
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

// A fresh stream stays corked on the server while its buffer is not yet full: started
// earlier, the server read it empty and dropped the first samples written behind it.
TEST_F(AudioSink, AFreshStreamStartsOnlyOnceItsBufferIsFull) {
    Element pipeline(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr))));
    GstElement* src = gst_element_factory_make("appsrc", nullptr);
    Element sink = heldSink();
    ASSERT_TRUE(src && sink);
    GstCaps* caps = gst_caps_from_string(
        "audio/x-raw, format=S16LE, layout=interleaved, rate=44100, channels=2");
    g_object_set(src, "caps", caps, "format", GST_FORMAT_TIME, nullptr);
    gst_caps_unref(caps);
    g_object_set(sink.get(), "buffer-time", gint64{80000}, nullptr);
    gst_bin_add_many(GST_BIN(pipeline.get()), src, sink.get(), nullptr);
    ASSERT_TRUE(gst_element_link(src, sink.get()));
    GstClockTime at = 0;
    const auto push = [&](int ms) {
        const gsize bytes = static_cast<gsize>(44100 * 4 * ms / 1000);
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
        gst_buffer_memset(buffer, 0, 0, bytes);
        GST_BUFFER_PTS(buffer) = at;
        GST_BUFFER_DURATION(buffer) = static_cast<GstClockTime>(ms) * GST_MSECOND;
        at += GST_BUFFER_DURATION(buffer);
        return gst_app_src_push_buffer(GST_APP_SRC(src), buffer) == GST_FLOW_OK;
    };
    const auto corked = [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::string out;
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen("pactl list sink-inputs", "r"), pclose);
        std::array<char, 256> line{};
        while (pipe && fgets(line.data(), line.size(), pipe.get())) out += line.data();
        return out.find("Corked: yes") != std::string::npos;
    };
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    ASSERT_TRUE(push(10));
    EXPECT_TRUE(corked()) << "started with 10 ms in";
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(push(10));
    EXPECT_FALSE(corked()) << "still held with 210 ms written";
    gst_app_src_end_of_stream(GST_APP_SRC(src));
    EXPECT_TRUE(ended(pipeline.get()));
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
}

// Paused, or sought with a flush, in the middle, a stream plays on to its end; a pause
// holds the end back by as long as it lasted.
TEST_F(AudioSink, PausedOrSoughtItPlaysOnToItsEnd) {
    enum class Step { Pause, Seek };
    for (const Step step : {Step::Pause, Step::Seek}) {
        SCOPED_TRACE(step == Step::Pause ? "pause" : "seek");
        Element pipeline(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr))));
        GstElement* src = gst_element_factory_make("audiotestsrc", nullptr);
        GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
        Element sink = heldSink();
        ASSERT_TRUE(src && convert && sink);
        // One second, in 10 ms buffers.
        g_object_set(src, "num-buffers", 100, "samplesperbuffer", 441, nullptr);
        g_object_set(sink.get(), "buffer-time", gint64{80000}, nullptr);
        gst_bin_add_many(GST_BIN(pipeline.get()), src, convert, sink.get(), nullptr);
        ASSERT_TRUE(gst_element_link_many(src, convert, sink.get(), nullptr));
        const auto started = std::chrono::steady_clock::now();
        gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (step == Step::Pause) {
            gst_element_set_state(pipeline.get(), GST_STATE_PAUSED);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
        } else {
            ASSERT_TRUE(gst_element_seek_simple(
                pipeline.get(), GST_FORMAT_TIME,
                static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                500 * GST_MSECOND));
        }
        EXPECT_TRUE(ended(pipeline.get()));
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - started)
                              .count();
        if (step == Step::Pause) {
            EXPECT_GE(took, 1400) << "the pause did not hold the sound";
        }
        gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    }
}

}  // namespace
