// A folder of 30,000 media files, as the user meets it: opening it in the folder list
// with all eight type switches on (the logic, then the logic and the list widgets; then
// read on a thread of its own as the program does, with the part of it that falls on the
// window's thread), and building the queues of "Play All Folder" and "Play Shuffle
// Folder" from it. Targets: at most 100 ms to list, at most 20 ms per queue build.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/events.h"
#include "app/qt/browser_views.h"
#include "fakes/fakes.h"
#include "model/controls.h"
#include "model/program_state.h"
#include "platform/folder_scan.h"
#include "platform/qt/qt_blocking_pool.h"

namespace {

constexpr int kFiles = 30000;

// One file of each of the eight types in turn, in both letter cases, so all are listed.
const fakes::TempDir& bigFolder() {
    static const fakes::TempDir dir;
    static const bool filled = [] {
        const char* const ext[] = {".mpg", ".mp3", ".avi", ".wav", ".mid", ".asf",
                                   ".mov", ".au",  ".MP3", ".WAV", ".AVI", ".MPG"};
        std::filesystem::create_directories(dir.path() / "big");
        std::filesystem::create_directories(dir.path() / "empty");
        for (int i = 0; i < kFiles; ++i)
            std::ofstream(dir.path() / "big" / ("track " + std::to_string(i) + ext[i % 12]));
        return true;
    }();
    (void)filled;
    return dir;
}

// A started program with every type switch on, its folder list on an empty folder.
struct Started {
    Started() {
        t.start();
        for (int n = 1; n <= 8; ++n) t.app.setChecked(n, true);
        t.app.setDirFolder(empty());
    }
    std::string big() const { return (bigFolder().path() / "big").string(); }
    std::string empty() const { return (bigFolder().path() / "empty").string(); }
    fakes::TestApp t;
};

void BM_OpenFolderLogic(benchmark::State& state) {
    Started s;
    double listed = 0;
    for (auto _ : state) {
        s.t.app.setDirFolder(s.big());  // folder list and media file list re-read
        listed = static_cast<double>(s.t.app.File2.entries().size());
        state.PauseTiming();
        s.t.app.setDirFolder(s.empty());
        state.ResumeTiming();
    }
    state.counters["listed"] = listed;
}
BENCHMARK(BM_OpenFolderLogic)->Unit(benchmark::kMillisecond);

void BM_OpenFolderShown(benchmark::State& state) {
    Started s;
    QWidget form;
    app::qt::BrowserViews views(&form, s.t.app, s.t.playback, [] {});
    views.sync();
    double listed = 0;
    for (auto _ : state) {
        s.t.app.setDirFolder(s.big());
        views.sync();  // the file list widget takes the 30,000 names
        listed = static_cast<double>(s.t.app.File2.entries().size());
        state.PauseTiming();
        s.t.app.setDirFolder(s.empty());
        views.sync();
        state.ResumeTiming();
    }
    state.counters["listed"] = listed;
}
BENCHMARK(BM_OpenFolderShown)->Unit(benchmark::kMillisecond);

// Times the handing over of each result, which is all that runs on the window's thread.
class TimedReader : public platform::FolderReader {
  public:
    explicit TimedReader(platform::FolderReader& inner) : inner_(inner) {}
    void read(const std::string& what, Read read, Done done) override {
        inner_.read(what, std::move(read), [this, done = std::move(done)](platform::Listing l) {
            const auto start = std::chrono::steady_clock::now();
            done(std::move(l));
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            onWindowThreadMs += took.count();
        });
    }
    double onWindowThreadMs = 0;

  private:
    platform::FolderReader& inner_;
};

void BM_OpenFolderOffThread(benchmark::State& state) {
    const Started s;
    platform::qt::QtBlockingPool pool;
    platform::PoolFolderReader onPool(pool);
    TimedReader reader(onPool);
    model::FileList list(s.t.app.File2.pattern(), reader);
    const auto show = [&list](const std::string& folder) {
        list.setFolder(folder);
        while (list.reading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    };
    double listed = 0;
    for (auto _ : state) {
        show(s.big());
        listed = static_cast<double>(list.entries().size());
        state.PauseTiming();
        const double kept = reader.onWindowThreadMs;
        show(s.empty());
        reader.onWindowThreadMs = kept;
        state.ResumeTiming();
    }
    state.counters["listed"] = listed;
    state.counters["window_thread_us"] =
        benchmark::Counter(reader.onWindowThreadMs * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenFolderOffThread)->Unit(benchmark::kMillisecond);

void BM_PlayAllFolderBuild(benchmark::State& state) {
    Started s;
    s.t.app.setDirFolder(s.big());
    for (auto _ : state) {
        app::onClick(s.t.app, s.t.playback, model::labelControl(46));
        benchmark::DoNotOptimize(s.t.app.store.List1.count());
        state.PauseTiming();
        s.t.player.calls.clear();
        state.ResumeTiming();
    }
    state.counters["queued"] = s.t.app.store.List1.count();
}
BENCHMARK(BM_PlayAllFolderBuild)->Unit(benchmark::kMillisecond);

// The click plus the build it schedules; the one-second pause between them is the
// program's own and not counted.
void BM_PlayShuffleFolderBuild(benchmark::State& state) {
    Started s;
    s.t.app.setDirFolder(s.big());
    s.t.random.values = {0.37f, 0.81f, 0.05f, 0.66f, 0.23f, 0.94f, 0.49f, 0.12f};
    for (auto _ : state) {
        s.t.random.next_ = 0;
        app::onClick(s.t.app, s.t.playback, model::labelControl(47));
        s.t.scheduler.runAll();
        benchmark::DoNotOptimize(s.t.app.store.List1.count());
        state.PauseTiming();
        s.t.player.calls.clear();
        state.ResumeTiming();
    }
    state.counters["queued"] = s.t.app.store.List1.count();
}
BENCHMARK(BM_PlayShuffleFolderBuild)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The list widgets need an application but no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
