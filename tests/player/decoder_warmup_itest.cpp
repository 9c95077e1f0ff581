// Decoders loaded ahead through the real engine. Each test runs in a process of its own,
// so nothing before it has loaded them.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "player/gst/decoder_warmup.h"

namespace {

std::string fixtureUri(const std::string& name) {
    const char* dir = std::getenv("PLAYER_TEST_DATA");
    const std::filesystem::path file =
        (dir ? std::filesystem::path(dir)
             : std::filesystem::path(__FILE__).parent_path().parent_path() / "data") /
        name;
    gchar* uri = gst_filename_to_uri(file.c_str(), nullptr);
    std::string text = uri ? uri : "";
    g_free(uri);
    return text;
}

bool loaded(const char* plugin) {
    GstPlugin* found = gst_registry_find_plugin(gst_registry_get(), plugin);
    const bool yes = found && gst_plugin_is_loaded(found);
    if (found) gst_object_unref(found);
    return yes;
}

// tone.mov: MPEG-4 pictures and AAC sound, both decoded by the libav plugin, the slowest
// to load.
TEST(DecoderWarmup, TheDecodersOfAFileAreLoadedBeforeItPlays) {
    gst_init(nullptr, nullptr);
    if (loaded("libav")) GTEST_SKIP() << "the libav decoders were loaded before";
    player::gst::warmDecoders(fixtureUri("tone.mov"));
    EXPECT_TRUE(loaded("libav"));
}

// Bytes that are no media file, and a file that is not there: the call comes back within
// its time-out.
TEST(DecoderWarmup, WhatIsNoMediaFileComesBack) {
    gst_init(nullptr, nullptr);
    for (const char* name : {"random.mpg", "no such file.mov"}) {
        const auto start = std::chrono::steady_clock::now();
        player::gst::warmDecoders(fixtureUri(name));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << name;
    }
}

}  // namespace
