// Small interfaces to the operating system and the window system, so that the
// program's logic runs without them. Each has one real implementation and a test fake.
// platform/ is the bottom layer: it includes nothing else of the project.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class MediaPlayer;

struct Point {
    int x = 0, y = 0;
};

class Screen {
  public:
    virtual ~Screen() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
};

class Pointer {
  public:
    virtual ~Pointer() = default;
    // Pointer position in screen pixels.
    virtual Point position() const = 0;
};

class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds since some fixed start; wraps modulo 2^32.
    virtual std::uint32_t tickCount() const = 0;
};

// Uniform values 0 <= r < 1 in single precision, reseeded from the clock before
// each value so that two values in one clock tick still differ.
class Random {
  public:
    virtual ~Random() = default;
    virtual float next() = 0;
};

// Modal message box with one OK button; returns when the user has confirmed.
class MessageBox {
  public:
    virtual ~MessageBox() = default;
    virtual void show(const std::string& text, const std::string& title) = 0;
};

// Single-shot timers on the UI thread.
class Scheduler {
  public:
    virtual ~Scheduler() = default;
    using Id = std::uint64_t;
    virtual Id singleShot(int ms, std::function<void()> task) = 0;
    // Cancelling an id that already ran or was cancelled does nothing.
    virtual void cancel(Id id) = 0;
};

// The enlarged window Form3, which exists only while it is open.
class EnlargedWindow {
  public:
    virtual ~EnlargedWindow() = default;
    // Creates the window (not yet shown) if it does not exist, and returns its player.
    virtual MediaPlayer& ensurePlayer() = 0;
    // Shows the window, not modal; creates it first if needed.
    virtual void show() = 0;
    // Closes the window and releases it with its player.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

}  // namespace platform
