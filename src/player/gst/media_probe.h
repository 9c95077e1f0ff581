// What a name is, found without the engine's state changes: its uri, and whether it is a
// file the engine can be given at all.
#pragma once

#include <string>

namespace player::gst {

// A name is a local path, whatever it looks like: "http://x" is a file that is not
// there. A NUL would cut the name short and open some other file. Empty if neither.
std::string fileUri(const std::string& name);

// Why the name cannot be opened as a media file, empty when it is a regular file; stat
// alone, never open: a FIFO blocks open(). Only off the window's thread: a dead mount
// blocks stat too.
std::string notPlayable(const std::string& name);

// Why the engine need not even try the name: missing, not a regular file, empty or not
// readable, found by stat and access alone; empty when it may play. The texts are those
// the engine gives for the same files, so a queue of such files steps through without the
// engine's state changes.
std::string refusedAtOnce(const std::string& name);

}  // namespace player::gst
