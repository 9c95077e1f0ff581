#include "model/dir_list.h"

#include <algorithm>

#include "model/file_names.h"
#include "platform/folder_scan.h"

namespace model {

DirList::DirList(platform::FolderReader& reader) : reader_(reader) {}

bool DirList::setFolder(std::string folder, std::function<void()> changed, std::string orElse) {
    folder = normalFolder(folder);
    if (folder == folder_) {
        // Back where it stands: a move still waiting is given up.
        if (read_.pending()) {
            // A listing still on its way would otherwise move the list off the folder just asked
            // for.
            read_.drop();
            wanted_ = Move{folder_, {}, {}};
            notifyRead();
        }
        return false;
    }
    start(Move{std::move(folder), std::move(changed), normalFolder(orElse)});
    return true;
}

void DirList::refresh() { start(wanted_.folder.empty() ? Move{folder_, {}, {}} : wanted_); }

void DirList::start(Move move) {
    wanted_ = std::move(move);
    if (wanted_.folder.empty() || wanted_.folder.front() != '/') {
        read_.drop();
        show(wanted_.folder, {});
        notifyRead();
        return;
    }
    auto read = [folder = wanted_.folder] {
        platform::Listing l = platform::readFolder(folder, platform::EntryType::Folder,
                                                   [](std::string_view) { return true; });
        sortNatural(l.names);
        return l;
    };
    read_.start(reader_, wanted_.folder, std::move(read), [this](platform::Listing l) {
        problem_ = std::move(l.problem);
        if (!problem_.empty()) {
            // Nothing is known of the folder: the move is given up.
            wanted_ = Move{folder_, {}, {}};
            notifyRead();
            return;
        }
        Move done = wanted_;  // the handlers below may ask for another move
        if (!l.isFolder && !done.orElse.empty() && done.orElse != done.folder) {
            // Gone: the fallback instead, which may be where the list already stands.
            wanted_ = Move{folder_, {}, {}};
            if (!setFolder(done.orElse, done.changed)) notifyRead();
            return;
        }
        const bool moved = done.folder != folder_;
        show(done.folder, std::move(l.names));
        wanted_ = Move{folder_, {}, {}};
        if (moved && done.changed) done.changed();
        notifyRead();
    });
}

void DirList::show(const std::string& folder, std::vector<std::string> subfolders) {
    folder_ = folder;
    std::vector<DirItem> items;
    if (!folder_.empty() && folder_.front() == '/') {
        items.push_back({"/", "/", 0, folder_ == "/"});
        std::string path;
        std::string_view rest(folder_);
        int depth = 0;
        // For "/home/ann" this adds "/home" at depth 1 and "/home/ann" at depth 2, marked current;
        // subfolders then get depth 3.
        while (!rest.empty()) {
            rest.remove_prefix(1);  // the "/" before the component
            const std::size_t slash = rest.find('/');
            const std::string_view name = rest.substr(0, slash);
            path += '/';
            path += name;
            ++depth;
            rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
            items.push_back({std::string(name), path, depth, rest.empty()});
        }
        for (std::string& name : subfolders) {
            std::string sub = fullPath(folder_, name);
            items.push_back({std::move(name), std::move(sub), depth + 1, false});
        }
    }
    // Names need no comparing, as each follows from its path.
    const bool changed =
        items.size() != items_.size() ||
        !std::equal(items.begin(), items.end(), items_.begin(),
                    [](const DirItem& x, const DirItem& y) {
                        return x.path == y.path && x.depth == y.depth && x.current == y.current;
                    });
    if (!changed) return;
    items_ = std::move(items);
    ++revision_;
}

}  // namespace model
