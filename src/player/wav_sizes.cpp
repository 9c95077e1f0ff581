#include "player/wav_sizes.h"

namespace player {

namespace {

std::uint32_t le(std::string_view bytes, std::uint64_t at, int width) {
    std::uint32_t v = 0;
    for (int i = 0; i < width; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(
                 bytes[static_cast<std::size_t>(at) + static_cast<std::size_t>(i)]))
             << (8 * i);
    return v;
}

bool isId(std::string_view bytes, std::uint64_t at, std::string_view id) {
    return bytes.substr(static_cast<std::size_t>(at), 4) == id;
}

}  // namespace

WavSizes judgeWavSizes(std::string_view head, std::uint64_t fileSize) {
    if (head.size() < 12 || !isId(head, 0, "RIFF") || !isId(head, 8, "WAVE")) return {};
    // The RIFF size counts what follows its own 8 bytes.
    bool untrusted = fileSize > std::uint64_t{0xFFFFFFFF} + 8;
    std::uint64_t bytesPerSecond = 0, blockAlign = 1;
    for (std::uint64_t at = 12; at + 8 <= head.size();) {
        const std::uint64_t size = le(head, at + 4, 4);
        if (isId(head, at, "fmt ") && size >= 16 && at + 24 <= head.size()) {
            const std::uint32_t format = le(head, at + 8, 2);
            const std::uint64_t rate = le(head, at + 12, 4);
            blockAlign = le(head, at + 20, 2);
            // Plain samples go at the rate times the frame; the stated average is only
            // that figure written down again, and for other codings all there is.
            const bool samples = format == 1 || format == 3 || format == 0xFFFE;
            bytesPerSecond = samples ? rate * blockAlign : le(head, at + 16, 4);
            if (blockAlign == 0) blockAlign = 1;
        }
        if (isId(head, at, "data")) {
            const std::uint64_t start = at + 8;
            if (start > fileSize || (!untrusted && start + size <= fileSize)) return {};
            // Beyond any real rate, and too large for the sums below.
            if (bytesPerSecond == 0 || bytesPerSecond > 0xFFFFFFFF) return {true, 0};
            const std::uint64_t bytes = (fileSize - start) / blockAlign * blockAlign;
            constexpr std::uint64_t kNs = 1000000000;
            return {true,
                    bytes / bytesPerSecond * kNs + bytes % bytesPerSecond * kNs / bytesPerSecond};
        }
        at += 8 + size + (size & 1);  // chunks are padded to an even length
    }
    return {untrusted, 0};
}

}  // namespace player
