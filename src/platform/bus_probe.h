// Whether the session bus answers at all, asked within a bound before anything else
// talks to it: the toolkit's accessibility bridge connects to it on the UI thread and
// would wait there for half a minute on a bus that never answers.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Greets the bus at each local socket of a D-Bus address ("unix:path=..." or
// "unix:abstract=...", ';' between alternatives) and waits up to `boundMs` in all for
// its answer. Returns the empty text when one answered, or when the address names no
// local socket (nothing to probe); else why none did.
std::string probeBus(std::string_view address, int boundMs);

// The session bus's address as the bus library finds it: the environment's, else the
// user's bus socket in the runtime folder when there is one; empty for neither.
std::string sessionBusAddress();

}  // namespace platform
