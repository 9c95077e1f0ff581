// One hover pass over the 41 button labels with a still pointer, so no colour changes:
// the cost paid on each pass (at most one per 10 ms). Target: at most 5 us.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "fakes/fakes.h"
#include "presentation/hover.h"

namespace {
std::atomic<long> allocations{0};
}

// Counts heap allocations, so the figures show that a pass makes none.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// A still pointer over "Audio Mute"; argument 1 runs the pass while muted.
void BM_HoverPassStill(benchmark::State& state) {
    fakes::TestApp t;
    t.player.mute_ = state.range(0) != 0;
    t.pointer.pos = {826, 302};      // over "Audio Mute"
    presentation::hoverPass(t.app);  // settle the colours and the caption
    t.app.form1.takeDirty();
    const long before = allocations.load();
    for (auto _ : state) {
        presentation::hoverPass(t.app);
        benchmark::ClobberMemory();
    }
    state.counters["allocs/pass"] = benchmark::Counter(
        static_cast<double>(allocations.load() - before), benchmark::Counter::kAvgIterations);
    if (t.app.form1.dirty().any()) state.SkipWithError("a still pass changed the window");
}
BENCHMARK(BM_HoverPassStill)->ArgName("muted")->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
