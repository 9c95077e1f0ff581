// The blocking pool of the tests that run the real engine: answers through Qt's event
// loop, as in the program. Made on first use, on the thread that runs that loop.
#pragma once

#include "platform/qt/qt_blocking_pool.h"

namespace fakes {

inline platform::qt::QtBlockingPool& testPool() {
    static platform::qt::QtBlockingPool pool;
    return pool;
}

}  // namespace fakes
