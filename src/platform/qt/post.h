// The one way a call is handed from an engine, sound-server or worker thread to a QObject's
// thread.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <type_traits>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define PLAYER_TSAN_ANNOTATE 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PLAYER_TSAN_ANNOTATE 1
#endif
#endif

#ifdef PLAYER_TSAN_ANNOTATE
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace platform::qt {

namespace detail {

// Qt's queue orders the call's making before its running through a futex inside Qt, which
// ThreadSanitizer cannot see. The call is moved last into Qt's call object, after Qt's own
// fields: released there, it orders everything the poster wrote into it before the
// receiver's thread reads it, and what it frees. Only this call is ordered: state the call
// shares with the poster's thread stays checked.
template <class F>
class Posted {
  public:
    explicit Posted(F call) : call_(std::move(call)) { release(); }
    Posted(Posted&& other) noexcept : call_(std::move(other.call_)) { release(); }
    Posted(const Posted&) = delete;
    Posted& operator=(const Posted&) = delete;
    Posted& operator=(Posted&&) = delete;
    // Also when dropped unrun, with a receiver gone meanwhile.
    ~Posted() { acquire(); }
    void operator()() {
        acquire();
        call_();
    }

  private:
    void release() {
#ifdef PLAYER_TSAN_ANNOTATE
        __tsan_release(this);
#endif
    }
    void acquire() {
#ifdef PLAYER_TSAN_ANNOTATE
        __tsan_acquire(this);
#endif
    }
    F call_;
};

}  // namespace detail

// Runs `call` on `receiver`'s thread, after what was posted to it before; dropped if the
// receiver is gone by then. The caller keeps `receiver` alive while this runs.
template <class F>
void post(QObject* receiver, F&& call) {
    QMetaObject::invokeMethod(receiver, detail::Posted<std::decay_t<F>>(std::forward<F>(call)),
                              Qt::QueuedConnection);
}

}  // namespace platform::qt
