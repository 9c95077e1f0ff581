// One playback stream on the sound server, on the client library's public interface.
#pragma once

#include <pulse/pulseaudio.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace player::gst {

// The client library's loop thread, one for the whole process however many streams.
class PulseLoop;

// A connection to the default sound server and at most one playback stream on it. Every
// call but the constructor may wait on the server: none is made on the window's thread.
// A fresh stream, or one just flushed, stays corked until its buffer is full (or its
// sound ends, or a gap comes) and only then starts, so the server never reads it empty
// and drops nothing written to it behind its read position. Once started it has no
// pre-buffer: an underrun does not stop it, and its time runs on.
class PulseStream {
  public:
    PulseStream();
    ~PulseStream();
    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;

    // Connects to the server; false with `error` set when there is none.
    bool open(const char* clientName, std::string& error);
    void close();

    // The stream's size, asked for and as the server gave it.
    struct Buffering {
        std::uint32_t total = 0;    // bytes held at most
        std::uint32_t segment = 0;  // bytes of one request
    };
    // A fresh stream of this format, corked; false with `error` set.
    bool connect(const pa_sample_spec& format, const pa_channel_map& channels, Buffering& buffering,
                 std::string& error);
    void disconnect();

    // Writes up to `bytes` at byte `offset` of the stream, waiting for room; stops early
    // when paused or interrupted. Returns the bytes written, or nothing on a server error.
    std::optional<std::size_t> write(const std::uint8_t* data, std::size_t bytes,
                                     std::int64_t offset);
    void play();       // un-corks, or for a fresh stream lets a full buffer un-cork it
    void startHeld();  // a held stream starts now with what it has
    void pause();      // corks; a waiting write returns
    void stop();       // corks and drops what is written
    void flush();      // drops what is written, without waiting
    // A flush is under way: a waiting write returns, and writes stop until it ends.
    void interrupt(bool on);

    // Where the server's playing stands, in microseconds of the stream.
    std::optional<std::uint64_t> playedUs();
    // How far behind the writes the playing is, in microseconds.
    std::uint64_t latencyUs();

  private:
    struct ContextUnref {
        void operator()(pa_context* c) const;
    };
    struct StreamUnref {
        void operator()(pa_stream* s) const;
    };
    bool waitFor(pa_operation* op, bool interruptible);
    bool streamGood() const;
    void setCorked(bool corked, bool wait);
    void release();  // starts a held stream
    void placeAtReadIndex(std::int64_t offset);

    std::shared_ptr<PulseLoop> loop_;
    std::unique_ptr<pa_context, ContextUnref> context_;  // under the loop's lock
    std::unique_ptr<pa_stream, StreamUnref> stream_;     // under the loop's lock
    bool corked_ = true;
    bool paused_ = false;
    bool fresh_ = true;     // nothing played since made or flushed
    bool holding_ = false;  // started, waiting for a full buffer to un-cork
    bool interrupted_ = false;
    bool placed_ = false;     // the first write since made or flushed has been placed
    std::int64_t shift_ = 0;  // bytes the engine's offsets are ahead of the stream's
};

}  // namespace player::gst
