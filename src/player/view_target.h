// The size a surface wants its pictures at, read by the engine's streaming threads so
// that each picture is scaled there and the window's thread only copies it to the screen.
#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/media_player.h"
#include "player/video_fit.h"

namespace player {

class ViewTarget {
  public:
    struct View {
        platform::DisplaySize size = platform::DisplaySize::Default;
        // Where the picture goes: the surface's picture area, or the screen in full screen.
        PictureSize area;
        // Whether anything shows the pictures: covered or minimised, none need be made.
        bool seen = true;
        friend bool operator==(const View&, const View&) = default;
    };

    View view() const {
        std::lock_guard lock(viewMutex_);
        return view_;
    }
    // The window's thread. Tells every watcher when the view really changed.
    void setView(const View& view) {
        {
            std::lock_guard lock(viewMutex_);
            if (view == view_) return;
            view_ = view;
        }
        std::lock_guard lock(watchMutex_);
        for (auto& [id, changed] : watchers_) changed(view);
    }

    // `changed` is called on the window's thread, never after unwatch(id) has returned.
    int watch(std::function<void(const View&)> changed) {
        std::lock_guard lock(watchMutex_);
        watchers_.emplace_back(++lastId_, std::move(changed));
        return lastId_;
    }
    void unwatch(int id) {
        std::lock_guard lock(watchMutex_);
        std::erase_if(watchers_, [id](const auto& w) { return w.first == id; });
    }

  private:
    // Taken before viewMutex_ where both are, never after.
    std::mutex watchMutex_;
    mutable std::mutex viewMutex_;
    View view_;
    std::vector<std::pair<int, std::function<void(const View&)>>> watchers_;
    int lastId_ = 0;
};

}  // namespace player
