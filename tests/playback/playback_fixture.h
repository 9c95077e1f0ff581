// Shared set-up for the continuous-play tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "channels/channel_board.h"
#include "fakes/fakes.h"
#include "model/program_state.h"

namespace playback_test {

using Texts = std::vector<std::string>;

class PlaybackTest : public ::testing::Test {
  protected:
    fakes::TestApp t;
    model::ProgramState& a = t.app;
    fakes::FakePlayer& player = t.player;

    void setQueue(const Texts& entries) {
        a.store.List1.clear();
        for (const auto& e : entries) a.store.List1.append(e);
    }
    const Texts& queue() const { return a.store.List1.entries(); }
    const std::string& caption(int n) const { return a.form1.caption(model::labelControl(n)); }
    bool indicator() const { return a.form1.visible(model::labelControl(42)); }

    // A media folder holding empty files of these names, shown in File2.
    std::string mediaFolder(const Texts& names, const std::string& sub = "media") {
        const std::filesystem::path dir = t.dir.path() / sub;
        std::filesystem::create_directories(dir);
        for (const auto& n : names) t.dir.write(sub + "/" + n, "");
        a.File2.setFolder(dir.string());
        return dir.string();
    }

    // Gives the fake random source a long run of well-spread values.
    void seedRandom(unsigned seed, int count = 5000) {
        std::mt19937 gen(seed);
        t.random.values.clear();
        // 24 bits, so never 1.0f (uniform_real_distribution<float> can round up to it).
        for (int i = 0; i < count; ++i)
            t.random.values.push_back(static_cast<float>(gen() >> 8) * 0x1p-24f);
    }

    // Forgets calls made while setting up.
    void quiet() { player.calls.clear(); }
};

}  // namespace playback_test
