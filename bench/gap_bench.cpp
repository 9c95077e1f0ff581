// The pause between queued files: "Play All Folder" on the real engine and the real
// playback logic, sound into the sound server (run it under scripts/with-pulse.sh).
//
//   gap_bench ONE_FILE_FOLDER MANY_FILES_FOLDER [RUNS]
//
// Times the click to the last end of stream for the folder of one file and for the
// folder of many; every file lasts `seconds` (1 unless PLAYER_BENCH_FILE_SECONDS says
// otherwise). Prints key=value lines:
//   advance_ms   (T_many - T_one - (n-1) * seconds) / (n-1): what each advance costs,
//                start-up and drain subtracted the same way as for a reference player
//   eos_to_eos_ms mean time between two ends of stream, less one file's length
// Target: at most 15 ms per advance.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/events.h"
#include "app/startup.h"
#include "fakes/fakes.h"
#include "model/app.h"
#include "model/controls.h"
#include "playback/play_queue.h"
#include "player/gst/gst_media_player.h"
#include "player/gst/video_widget.h"

namespace {

// Hands the engine's events to the logic, as the window does, and notes when they came.
class Forward : public player::PlayerListener {
  public:
    Forward(app::App& a, const QElapsedTimer& clock) : a_(a), clock_(clock) {}
    void endOfStream() override {
        ends.push_back(clock_.nsecsElapsed());
        playback::endOfStream(a_);
    }
    void playError(const std::string& message) override {
        ++errors;
        std::fprintf(stderr, "gap_bench: play error: %s\n", message.c_str());
        playback::playError(a_, message);
    }
    std::vector<qint64> ends;
    int errors = 0;

  private:
    app::App& a_;
    const QElapsedTimer& clock_;
};

struct Run {
    bool ok = false;
    double totalMs = 0;     // click to the last end of stream
    double eosToEosMs = 0;  // mean between ends, file length not subtracted
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

class Bench {
  public:
    Bench() {
        app::startup(*a_);
        for (int n = 1; n <= 8; ++n) a_->setChecked(n, true);  // every type listed
        engine_->setListener(&forward_);
    }
    ~Bench() { engine_->setListener(nullptr); }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    Run playFolder(const std::string& folder, int timeoutMs) {
        a_->setDirFolder(folder);
        const int files = a_->File2.count();
        Run run;
        if (files == 0) return run;
        // Settle: nothing of the last run is still on its way.
        pump(200);
        forward_.ends.clear();
        forward_.errors = 0;

        // Waiting sleeps until the engine posts something; the timer only bounds the wait.
        QTimer wake;
        wake.start(100);
        const qint64 start = clock_.nsecsElapsed();
        app::onClick(*a_, app::label(46));  // Play All Folder
        while (static_cast<int>(forward_.ends.size()) < files && forward_.errors == 0 &&
               (clock_.nsecsElapsed() - start) / 1000000 < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (std::getenv("PLAYER_BENCH_VERBOSE")) {
            for (const qint64 end : forward_.ends)
                std::fprintf(stderr, "end at %.1f ms\n", static_cast<double>(end - start) / 1e6);
        }
        if (static_cast<int>(forward_.ends.size()) != files || forward_.errors) {
            std::fprintf(stderr, "gap_bench: %zu of %d files ended, %d errors\n",
                         forward_.ends.size(), files, forward_.errors);
            return run;
        }

        run.ok = true;
        run.totalMs = static_cast<double>(forward_.ends.back() - start) / 1e6;
        if (files > 1)
            run.eosToEosMs = static_cast<double>(forward_.ends.back() - forward_.ends.front()) /
                             1e6 / (files - 1);
        return run;
    }
    int count(const std::string& folder) {
        a_->setDirFolder(folder);
        return a_->File2.count();
    }

  private:
    void pump(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    QElapsedTimer clock_ = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    fakes::TestApp t_;
    std::unique_ptr<player::gst::VideoWidget> surface_ =
        std::make_unique<player::gst::VideoWidget>();
    // The program's own audio output (the sound server's default sink) unless
    // PLAYER_BENCH_AUDIO_SINK names another, e.g. "fakesink sync=true" for the engine alone.
    std::unique_ptr<player::gst::GstMediaPlayer> engine_ =
        std::make_unique<player::gst::GstMediaPlayer>(*surface_, [] {
            const char* sink = std::getenv("PLAYER_BENCH_AUDIO_SINK");
            return std::string(sink ? sink : "");
        }());
    std::unique_ptr<app::App> a_ =
        std::make_unique<app::App>(t_.services({.player = engine_.get()}), t_.dir.path());
    Forward forward_{*a_, clock_};
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ONE_FILE_FOLDER MANY_FILES_FOLDER [RUNS]\n", argv[0]);
        return 2;
    }
    const std::string one = argv[1], many = argv[2];
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 2;
    const char* len = std::getenv("PLAYER_BENCH_FILE_SECONDS");
    const double seconds = len ? std::atof(len) : 1.0;

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    player::gst::initEngine(&argc, &argv);
    int qargc = 1;
    QApplication qapp(qargc, argv);
    Bench bench;
    const int n = bench.count(many);
    if (bench.count(one) != 1 || n < 2) {
        std::fprintf(stderr, "gap_bench: want one file in %s and several in %s\n", one.c_str(),
                     many.c_str());
        return 2;
    }
    // Generous: a sound server may take seconds to start each new stream.
    const int timeoutMs = static_cast<int>(n * (seconds + 5) * 1000 + 10000);

    // The first file ever loads the plug-ins; that is start-up, not an advance.
    if (!bench.playFolder(one, timeoutMs).ok) {
        std::fprintf(stderr, "gap_bench: the warm-up file did not play to its end\n");
        return 1;
    }
    std::vector<double> single, total, eos;
    for (int i = 0; i < runs + 1; ++i) {
        const Run r = bench.playFolder(one, timeoutMs);
        if (!r.ok) return std::fprintf(stderr, "gap_bench: a single file did not end\n"), 1;
        single.push_back(r.totalMs);
    }
    for (int i = 0; i < runs; ++i) {
        const Run r = bench.playFolder(many, timeoutMs);
        if (!r.ok) return std::fprintf(stderr, "gap_bench: the queue did not play through\n"), 1;
        total.push_back(r.totalMs);
        eos.push_back(r.eosToEosMs - seconds * 1000);
    }
    const double t1 = median(single), tn = median(total);
    std::printf("files=%d\n", n);
    std::printf("single_ms=%.1f\n", t1);
    std::printf("total_ms=%.1f\n", tn);
    std::printf("advance_ms=%.2f\n", (tn - t1 - (n - 1) * seconds * 1000) / (n - 1));
    std::printf("eos_to_eos_ms=%.2f\n", median(eos));
    return 0;
}
