// Reads a recording of a row of tones (raw 16-bit little-endian stereo) and prints how
// long each tone was heard and every silence between the first sound and the last.
// Tone i (0-based) has the pitch kBaseHz + i * kStepHz.
//
//   heard_analyse RECORDING.raw RATE TONES
//
// Prints key=value lines: tone_N_ms for each tone, gap lines "gap=AT_MS:LENGTH_MS:AFTER_TONE",
// then the summary: shortest_pct (shortest tone against its full second), longest_gap_ms,
// gaps_over_5ms, full_tones (tones heard for at least 98 %).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr double kBaseHz = 400;
constexpr double kStepHz = 200;
constexpr double kToneMs = 1000;
constexpr double kPi = 3.14159265358979323846;

// Power of one frequency over a window (Goertzel).
double power(const float* x, std::size_t n, double hz, double rate) {
    const double w = 2 * kPi * hz / rate;
    const double c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double s0 = x[i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s RECORDING.raw RATE TONES\n", argv[0]);
        return 2;
    }
    const double rate = std::atof(argv[2]);
    const int tones = std::atoi(argv[3]);
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> mono(bytes.size() / 4);
    float peak = 0;
    for (std::size_t i = 0; i < mono.size(); ++i) {
        std::int16_t l, r;
        std::copy_n(&bytes[i * 4], 2, reinterpret_cast<char*>(&l));
        std::copy_n(&bytes[i * 4 + 2], 2, reinterpret_cast<char*>(&r));
        mono[i] = (static_cast<float>(l) + static_cast<float>(r)) / 2;
        peak = std::max(peak, std::abs(mono[i]));
    }
    if (peak < 100) {
        std::printf(
            "heard_ms=0\nshortest_pct=0\nlongest_gap_ms=0\ngaps_over_5ms=0\nfull_tones=0\n");
        return 0;
    }

    // 1 ms blocks: sound when some sample reaches a tenth of the loudest (a sine of 400 Hz
    // or more peaks within any millisecond).
    const std::size_t block = static_cast<std::size_t>(rate / 1000);
    const std::size_t blocks = mono.size() / block;
    std::vector<bool> sound(blocks);
    for (std::size_t b = 0; b < blocks; ++b) {
        float m = 0;
        for (std::size_t i = 0; i < block; ++i) m = std::max(m, std::abs(mono[b * block + i]));
        sound[b] = m >= peak / 10;
    }
    std::size_t first = blocks, last = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
        if (sound[b]) {
            first = std::min(first, b);
            last = b;
        }
    }

    // 5 ms windows: which tone sounds.
    const std::size_t window = 5 * block;
    std::vector<int> toneOf(blocks / 5, -1);
    std::vector<double> heardMs(static_cast<std::size_t>(tones), 0);
    for (std::size_t w = 0; w < toneOf.size(); ++w) {
        int sounding = 0;
        for (std::size_t b = w * 5; b < w * 5 + 5; ++b) sounding += sound[b] ? 1 : 0;
        if (sounding == 0) continue;
        int best = 0;
        double bestPower = -1;
        for (int t = 0; t < tones; ++t) {
            const double p = power(&mono[w * window], window, kBaseHz + t * kStepHz, rate);
            if (p > bestPower) {
                bestPower = p;
                best = t;
            }
        }
        toneOf[w] = best;
        heardMs[static_cast<std::size_t>(best)] +=
            sounding * 1000.0 * static_cast<double>(block) / rate;
    }

    auto toneBefore = [&](std::size_t b) {
        for (std::size_t w = b / 5 + 1; w-- > 0;)
            if (toneOf[w] >= 0) return toneOf[w] + 1;
        return 0;
    };
    double longest = 0;
    int over5 = 0;
    const double blockMs = 1000.0 * static_cast<double>(block) / rate;
    for (std::size_t b = first; b <= last && first < blocks;) {
        if (sound[b]) {
            ++b;
            continue;
        }
        const std::size_t start = b;
        while (b <= last && !sound[b]) ++b;
        const double ms = static_cast<double>(b - start) * blockMs;
        std::printf("gap=%.0f:%.0f:%d\n", static_cast<double>(start - first) * blockMs, ms,
                    toneBefore(start));
        longest = std::max(longest, ms);
        if (ms > 5) ++over5;
    }
    double shortest = 1e9;
    int full = 0;
    for (int t = 0; t < tones; ++t) {
        const double ms = heardMs[static_cast<std::size_t>(t)];
        std::printf("tone_%d_ms=%.0f\n", t + 1, ms);
        shortest = std::min(shortest, ms);
        if (ms >= 0.98 * kToneMs) ++full;
    }
    std::printf("heard_ms=%.0f\n", static_cast<double>(last - first + 1) * blockMs);
    std::printf("shortest_pct=%.1f\n", 100 * shortest / kToneMs);
    std::printf("longest_gap_ms=%.0f\n", longest);
    std::printf("gaps_over_5ms=%d\n", over5);
    std::printf("full_tones=%d\n", full);
    return 0;
}
