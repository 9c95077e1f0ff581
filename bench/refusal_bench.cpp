// A file that cannot be played, from its name given to the player to the player's error:
// an empty file (refused before the engine is touched) beside a file of random bytes
// (which the engine has to open and read to refuse). A queue of thousands of empty files
// pays the first figure for each. Target: at most 200 us for the empty file, whose look-up
// runs on a thread of its own (a dead mount blocks even stat).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <cstdlib>
#include <random>
#include <string>

#include "fakes/fakes.h"
#include "fakes/test_pool.h"
#include "player/gst/gst_media_player.h"
#include "player/qt/video_widget.h"

namespace {

struct Errors : platform::PlayerListener {
    long count = 0;
    void endOfStream() override {}
    void playError(const std::string&) override { ++count; }
};

void refuse(benchmark::State& state, const std::string& bytes) {
    const fakes::TempDir dir;
    const std::string names[] = {dir.write("a.mp3", bytes).string(),
                                 dir.write("b.mp3", bytes).string()};
    player::qt::VideoWidget surface;
    player::gst::GstMediaPlayer player(surface, fakes::testPool(), "fakesink sync=true");
    Errors errors;
    player.setListener(&errors);
    long i = 0;
    for (auto _ : state) {
        const long before = errors.count;
        player.setFileName(names[i++ % 2]);
        while (errors.count == before) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    player.setListener(nullptr);
}

void BM_RefuseEmptyFile(benchmark::State& state) { refuse(state, {}); }
BENCHMARK(BM_RefuseEmptyFile)->Unit(benchmark::kMicrosecond);

void BM_RefuseRandomBytes(benchmark::State& state) {
    std::mt19937 gen(7);
    std::string bytes(16384, '\0');
    for (char& c : bytes) c = static_cast<char>(gen() & 0xFF);
    refuse(state, bytes);
}
BENCHMARK(BM_RefuseRandomBytes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
