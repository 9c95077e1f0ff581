// Starting the engine once a run: its decoders' ranks and where its log lines go.
#pragma once

namespace player::gst {

// Starts the engine; later calls do nothing. Call before the first player.
void initEngine(int* argc, char*** argv);

}  // namespace player::gst
