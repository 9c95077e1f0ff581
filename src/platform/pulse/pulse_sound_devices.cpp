#include "platform/pulse/pulse_sound_devices.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <utility>

#include "platform/volume_scale.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// After the server went away, how often a call may try to reach it again. Reaching a
// server that is not there fails at once; this only spares a hung one.
constexpr auto kRetryInterval = std::chrono::seconds(5);

struct MainloopFree {
    void operator()(pa_mainloop* loop) const { pa_mainloop_free(loop); }
};
struct ContextFree {
    void operator()(pa_context* context) const {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};
// An operation still running when we let go of it is cancelled first, so its callback can
// never run after the data it writes to is gone.
struct OperationRelease {
    void operator()(pa_operation* op) const {
        if (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_operation_cancel(op);
        pa_operation_unref(op);
    }
};
using Operation = std::unique_ptr<pa_operation, OperationRelease>;

// The callbacks run inside our own loop iteration on the caller's thread and only fill
// these local records.
struct SinkState {
    bool found = false;
    pa_channel_map map{};
    pa_cvolume volume{};
};
void onSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* data) {
    auto& state = *static_cast<SinkState*>(data);
    if (eol == 0 && info) {
        state.found = true;
        state.map = info->channel_map;
        state.volume = info->volume;
    }
}

struct SinkList {
    bool ok = true;
    std::vector<std::pair<std::uint32_t, std::string>> sinks;
};
void onSinkListEntry(pa_context*, const pa_sink_info* info, int eol, void* data) {
    auto& list = *static_cast<SinkList*>(data);
    if (eol < 0) list.ok = false;
    if (eol == 0 && info) list.sinks.emplace_back(info->index, info->name ? info->name : "");
}

struct ServerInfo {
    bool ok = false;
    std::string defaultSink;
};
void onServerInfo(pa_context*, const pa_server_info* info, void* data) {
    auto& server = *static_cast<ServerInfo*>(data);
    if (!info) return;
    server.ok = true;
    if (info->default_sink_name) server.defaultSink = info->default_sink_name;
}

void onSuccess(pa_context*, int success, void* data) { *static_cast<bool*>(data) = success != 0; }

std::uint16_t sideLevel(const pa_cvolume& volume, const pa_channel_map& map,
                        pa_channel_position_t side) {
    // A sink without this side (mono, or unnamed channels) shows its loudest channel.
    const pa_volume_t raw = pa_channel_map_has_position(&map, side)
                                ? pa_cvolume_get_position(&volume, &map, side)
                                : pa_cvolume_max(&volume);
    return serverVolumeToLevel(raw);
}

}  // namespace

struct PulseSoundDevices::Connection {
    // The loop outlives the context: members are destroyed in reverse order.
    std::unique_ptr<pa_mainloop, MainloopFree> loop;
    std::unique_ptr<pa_context, ContextFree> context;
    bool broken = false;

    bool ready() const {
        return !broken && context && pa_context_get_state(context.get()) == PA_CONTEXT_READY;
    }

    // Runs the loop on this thread until `done` holds; false at the deadline or when the
    // loop fails.
    template <class Done>
    bool runUntil(Done done, Clock::time_point deadline) {
        while (!done()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            if (pa_mainloop_prepare(loop.get(), static_cast<int>(left.count())) < 0) {
                return false;
            }
            // Dispatch even after a failed poll: the loop expects the full cycle.
            const int polled = pa_mainloop_poll(loop.get());
            const int dispatched = pa_mainloop_dispatch(loop.get());
            if (polled < 0 || dispatched < 0) return false;
        }
        return true;
    }

    // Waits for the operation to end and lets go of it; true when it completed. A timeout
    // marks the connection broken, so that later calls do not wait on a hung server again.
    bool complete(pa_operation* raw, Clock::time_point deadline) {
        if (!raw) return false;
        Operation op(raw);
        const bool ended = runUntil(
            [&] {
                return pa_operation_get_state(op.get()) != PA_OPERATION_RUNNING ||
                       !PA_CONTEXT_IS_GOOD(pa_context_get_state(context.get()));
            },
            deadline);
        if (!ended) broken = true;
        return ended && pa_operation_get_state(op.get()) == PA_OPERATION_DONE;
    }

    static std::unique_ptr<Connection> open(const std::string& server,
                                            std::chrono::milliseconds timeout) {
        const auto deadline = Clock::now() + timeout;
        auto c = std::make_unique<Connection>();
        c->loop.reset(pa_mainloop_new());
        if (!c->loop) return nullptr;
        c->context.reset(pa_context_new(pa_mainloop_get_api(c->loop.get()), "channel-player"));
        if (!c->context) return nullptr;
        if (pa_context_connect(c->context.get(), server.empty() ? nullptr : server.c_str(),
                               PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            return nullptr;
        }
        const bool settled = c->runUntil(
            [&] {
                const pa_context_state_t s = pa_context_get_state(c->context.get());
                return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
            },
            deadline);
        if (!settled || !c->ready()) return nullptr;
        return c;
    }
};

std::unique_ptr<PulseSoundDevices> PulseSoundDevices::connect(const std::string& server,
                                                              std::chrono::milliseconds timeout) {
    std::unique_ptr<PulseSoundDevices> devices(new PulseSoundDevices(server, timeout));
    if (!devices->reconnect()) return nullptr;
    return devices;
}

PulseSoundDevices::PulseSoundDevices(std::string server, std::chrono::milliseconds timeout)
    : server_(std::move(server)), timeout_(timeout) {}

PulseSoundDevices::~PulseSoundDevices() = default;

bool PulseSoundDevices::reconnect() {
    lastAttempt_ = Clock::now();
    connection_ = Connection::open(server_, timeout_);
    return connection_ != nullptr;
}

bool PulseSoundDevices::usable() {
    if (connection_ && connection_->ready()) return true;
    connection_.reset();
    return false;
}

int PulseSoundDevices::count() {
    sinks_.clear();
    if (!usable()) {
        if (Clock::now() - lastAttempt_ < kRetryInterval || !reconnect()) return 0;
    }
    const auto deadline = Clock::now() + timeout_;
    pa_context* context = connection_->context.get();

    ServerInfo server;
    if (!connection_->complete(pa_context_get_server_info(context, onServerInfo, &server),
                               deadline) ||
        !server.ok) {
        return 0;
    }
    SinkList list;
    if (!connection_->complete(pa_context_get_sink_info_list(context, onSinkListEntry, &list),
                               deadline) ||
        !list.ok) {
        return 0;
    }

    std::sort(list.sinks.begin(), list.sinks.end());
    // The default sink leads; the rest keep their index order.
    std::stable_partition(list.sinks.begin(), list.sinks.end(),
                          [&](const auto& sink) { return sink.second == server.defaultSink; });
    for (auto& [index, name] : list.sinks) sinks_.push_back({index, std::move(name)});
    return static_cast<int>(sinks_.size());
}

std::optional<bool> PulseSoundDevices::hasVolumeControl(int device) {
    // The server gives every sink a volume, in software where the hardware has none.
    if (device < 0 || device >= static_cast<int>(sinks_.size())) return std::nullopt;
    return true;
}

std::optional<std::uint32_t> PulseSoundDevices::readVolume(int device) {
    if (device < 0 || device >= static_cast<int>(sinks_.size()) || !usable()) {
        return std::nullopt;
    }
    const auto deadline = Clock::now() + timeout_;
    SinkState sink;
    if (!connection_->complete(
            pa_context_get_sink_info_by_index(connection_->context.get(),
                                              sinks_[static_cast<std::size_t>(device)].index,
                                              onSinkInfo, &sink),
            deadline) ||
        !sink.found) {
        return std::nullopt;
    }
    return packVolume(sideLevel(sink.volume, sink.map, PA_CHANNEL_POSITION_FRONT_LEFT),
                      sideLevel(sink.volume, sink.map, PA_CHANNEL_POSITION_FRONT_RIGHT));
}

bool PulseSoundDevices::writeVolume(int device, std::uint32_t packed) {
    if (device < 0 || device >= static_cast<int>(sinks_.size()) || !usable()) return false;
    const auto deadline = Clock::now() + timeout_;
    const std::uint32_t index = sinks_[static_cast<std::size_t>(device)].index;
    pa_context* context = connection_->context.get();

    // The sink's own channel map says which of its channels are left and right.
    SinkState sink;
    if (!connection_->complete(pa_context_get_sink_info_by_index(context, index, onSinkInfo, &sink),
                               deadline) ||
        !sink.found || !pa_cvolume_compatible_with_channel_map(&sink.volume, &sink.map)) {
        return false;
    }
    const pa_volume_t left = levelToServerVolume(leftLevel(packed));
    const pa_volume_t right = levelToServerVolume(rightLevel(packed));
    pa_cvolume volume = sink.volume;
    // Channels that are neither front left nor front right (mono, centre, rear...) take the
    // louder side, so a mono sink gets the level the slider shows.
    pa_cvolume_set(&volume, volume.channels, std::max(left, right));
    pa_cvolume_set_position(&volume, &sink.map, PA_CHANNEL_POSITION_FRONT_LEFT, left);
    pa_cvolume_set_position(&volume, &sink.map, PA_CHANNEL_POSITION_FRONT_RIGHT, right);

    bool ok = false;
    return connection_->complete(
               pa_context_set_sink_volume_by_index(context, index, &volume, onSuccess, &ok),
               deadline) &&
           ok;
}

std::string PulseSoundDevices::sinkName(int device) const {
    if (device < 0 || device >= static_cast<int>(sinks_.size())) return {};
    return sinks_[static_cast<std::size_t>(device)].name;
}

}  // namespace platform
