// The program with its play-list list on an empty data folder, as the play-list tests use it.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "app/events.h"
#include "channels/channel_board.h"
#include "channels/playlist_files.h"
#include "fakes/fakes.h"

namespace playlist_tests {

using model::Control;
using model::labelControl;
namespace fs = std::filesystem;

inline std::string placeholderLines() {
    std::string s;
    for (int n = 1; n <= 20; ++n) s += "ch." + std::to_string(n) + "\r\n";
    return s;
}

inline std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename());
    return names;
}

// A program whose play-list list shows an empty data folder.
struct Board {
    Board() {
        fs::create_directory(data);
        t.app.File1.setFolder(data.string());
        t.app.form1.setCaption(Control::Text1, "");
    }

    void setName(const std::string& name) { t.app.form1.setCaption(Control::Text1, name); }
    void save(const std::string& name) {
        setName(name);
        app::onClick(t.app, t.playback, labelControl(30));
    }
    // Selects the file in File1 as a click would, without loading it.
    bool select(const std::string& file) {
        t.app.File1.refresh();
        for (int i = 0; i < t.app.File1.count(); ++i) {
            if (t.app.File1.entry(i) == file) {
                t.app.File1.setSelectionIndex(i);
                return true;
            }
        }
        return false;
    }
    // Selects and loads, as a click on the list entry does.
    bool load(const std::string& file) {
        if (!select(file)) return false;
        app::onClick(t.app, t.playback, Control::File1);
        return true;
    }
    channels::ChannelTexts texts() const {
        channels::ChannelTexts out;
        for (int n = 1; n <= 20; ++n) out[n - 1] = channels::channelText(t.app, n);
        return out;
    }
    void fill(const channels::ChannelTexts& texts) {
        for (int n = 1; n <= 20; ++n) channels::setChannelText(t.app, n, texts[n - 1]);
    }
    channels::ChannelTexts numbered(const std::string& prefix) const {
        channels::ChannelTexts out;
        for (int n = 1; n <= 20; ++n) out[n - 1] = prefix + std::to_string(n) + ".mpg";
        return out;
    }

    fakes::TestApp t;
    fs::path data = t.dir.path() / "mpdata";
};

}  // namespace playlist_tests
