// Listing a folder of 30,000 media files with all sixteen type patterns: what a user waits
// for when opening a large folder. Target: well under 100 ms, so there is no visible stall.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "fakes/fakes.h"
#include "model/file_list.h"
#include "model/file_names.h"

namespace {

constexpr int kFiles = 30000;
const char* const kPatterns =
    "*.mpg;*.MPG;*.mp3;*.MP3;*.avi;*.AVI;*.wav;*.WAV;*.mid;*.MID;*.asf;*.ASF;*.mov;*.MOV;*.au;*.AU";

const fakes::TempDir& bigFolder() {
    static const fakes::TempDir dir;
    static const bool filled = [] {
        const char* const ext[] = {".mp3", ".MPG", ".au", ".txt", ".wav", ".jpg"};
        for (int i = 0; i < kFiles; ++i) {
            std::ofstream(dir.path() / ("track " + std::to_string(i) + ext[i % 6]));
        }
        return true;
    }();
    (void)filled;
    return dir;
}

void BM_ListFolderOf30000(benchmark::State& state) {
    const std::string folder = bigFolder().path().string();
    model::FileList list(kPatterns);
    list.setFolder(folder);
    for (auto _ : state) {
        list.refresh();  // one whole re-read: scan, match, sort
        benchmark::DoNotOptimize(list.count());
    }
    state.counters["listed"] = list.count();
}
BENCHMARK(BM_ListFolderOf30000)->Unit(benchmark::kMillisecond);

void BM_NaturalSort30000(benchmark::State& state) {
    std::vector<std::string> names;
    for (int i = 0; i < kFiles; ++i)
        names.push_back("track " + std::to_string((i * 7919) % kFiles) + ".mp3");
    for (auto _ : state) {
        std::vector<std::string> copy = names;
        std::sort(copy.begin(), copy.end(), [](const std::string& a, const std::string& b) {
            return model::naturalLess(a, b);
        });
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_NaturalSort30000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
