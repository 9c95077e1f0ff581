// Whether the sizes in a WAV header can be believed. They are 32 bits wide: a recording
// past 4 GiB overflows them (recorders leave them wrapped, at the placeholder 0xFFFFFFFF
// or at 0), and one whose recorder never came back to fill them in keeps its placeholder.
#pragma once

#include <cstdint>
#include <string_view>

namespace player {

struct WavSizes {
    // The sizes cannot describe the file: its sound is all of the file from the start of
    // the data.
    bool untrusted = false;
    // The length of that sound in nanoseconds; 0 where the header does not tell where the
    // sound starts or how fast it goes.
    std::uint64_t lengthNs = 0;
};

// `head` is the file's first bytes (enough to hold the chunks before the sound), and
// `fileSize` its length. Untrusted: a RIFF WAVE file longer than any 32-bit size reaches,
// or whose sound is said to run past the end of the file. Anything else, a header that
// cannot be read included, is left for the engine to judge as before.
WavSizes judgeWavSizes(std::string_view head, std::uint64_t fileSize);

}  // namespace player
