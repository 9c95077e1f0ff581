#include "model/drive_list.h"

#include <algorithm>
#include <functional>

#include "model/file_names.h"
#include "platform/folder_scan.h"

namespace model {
namespace {

// The folder's own non-hidden entries of one type, in natural order.
std::vector<std::string> listSorted(const std::string& folder, platform::EntryType wanted,
                                    const std::function<bool(std::string_view)>& accept) {
    std::vector<std::string> names = platform::listFolder(folder, wanted, accept);
    sortNatural(names);
    return names;
}

std::vector<std::string> listSubfolders(const std::string& folder) {
    return listSorted(folder, platform::EntryType::Folder, [](std::string_view) { return true; });
}

// Whether `folder` is `drive` or lies below it, by whole path components.
bool holds(std::string_view drive, std::string_view folder) {
    if (drive == "/") return !folder.empty() && folder.front() == '/';
    if (folder.substr(0, drive.size()) != drive) return false;
    // The prefix must end at a component: "/media/a" holds "/media/a/x" but not "/media/ab", where
    // byte 8 is "b".
    return folder.size() == drive.size() || folder[drive.size()] == '/';
}

}  // namespace

std::vector<std::string> findDrives(std::string_view home, std::string_view root,
                                    const std::vector<std::string>& mounts) {
    std::vector<std::string> drives{"/"};
    auto add = [&drives](std::string d) {
        while (d.size() > 1 && d.back() == '/') d.pop_back();
        // The first place wins: a home of "/mnt/data" stays second in the list, and the same path
        // found later under /mnt is skipped.
        if (d.empty() || std::find(drives.begin(), drives.end(), d) != drives.end()) return;
        drives.push_back(std::move(d));
    };
    const auto mounted = [&mounts](const std::string& folder) {
        return std::find(mounts.begin(), mounts.end(), folder) != mounts.end();
    };
    // A folder with something mounted on it is never read here: it may be a dead mount.
    const auto isVolume = [&](const std::string& folder) {
        return mounted(folder) || !platform::isEmptyFolder(folder);
    };
    if (!home.empty()) add(normalFolder(std::string(home)));
    const std::string base(root);
    for (const char* volumes : {"/media", "/mnt"}) {
        const std::string folder = base + volumes;
        for (const std::string& name : listSubfolders(folder)) {
            const std::string volume = fullPath(folder, name);
            if (isVolume(volume)) add(volume);
            // Something mounted here makes the folder a volume itself, so mount points below it
            // are not offered.
            if (mounted(volume)) continue;
            std::vector<std::string> inside;
            for (const std::string& m : mounts) {
                // std::min keeps substr from throwing on a short mount path. With "/media/ann" as
                // the volume, "/media/ann/usb" leaves "usb" and is taken, while "/media/ann/usb/x"
                // leaves "usb/x" and is not. The length test below runs before front(), which
                // needs a non-empty rest.
                const std::string_view rest =
                    std::string_view(m).substr(std::min(m.size(), volume.size() + 1));
                if (m.size() > volume.size() + 1 && holds(volume, m) &&
                    rest.find('/') == std::string_view::npos && rest.front() != '.')
                    inside.push_back(m);
            }
            sortNatural(inside);
            for (std::string& m : inside) add(std::move(m));
        }
    }
    const std::string perUser = base + "/run/media";
    for (const std::string& user : listSubfolders(perUser)) {
        const std::string folder = fullPath(perUser, user);
        // The per-user folder itself is not offered from here, only the folders inside it.
        for (const std::string& name : listSubfolders(folder)) {
            const std::string volume = fullPath(folder, name);
            if (isVolume(volume)) add(volume);
        }
    }
    return drives;
}

DriveList::DriveList(platform::FolderReader& reader) : reader_(reader) { refresh(); }

void DriveList::refresh(std::function<void(bool chosenGone)> then) {
    auto read = [] {
        platform::Listing l;
        l.isFolder = true;
        l.names = findDrives(platform::homeFolder(), "", platform::mountPoints());
        return l;
    };
    read_.start(reader_, "drives", std::move(read),
                [this, then = std::move(then)](platform::Listing l) {
                    // Not asked at all: the drives stay as last read.
                    if (!l.problem.empty()) {
                        if (then) then(false);
                        return;
                    }
                    const std::string chosen = currentDrive();
                    drives_ = std::move(l.names);
                    const auto it = std::find(drives_.begin(), drives_.end(), chosen);
                    current_ = it == drives_.end() ? 0 : static_cast<int>(it - drives_.begin());
                    if (then) then(it == drives_.end());
                });
}

int DriveList::driveFor(std::string_view folder) const {
    int best = 0;
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i < drives_.size(); ++i) {
        // Nested drives compete by length: for "/home/ann/music", "/home/ann" (9 bytes) beats "/"
        // (1 byte). When no drive holds the folder, the answer stays 0.
        if (holds(drives_[i], folder) && drives_[i].size() > bestLength) {
            best = static_cast<int>(i);
            bestLength = drives_[i].size();
        }
    }
    return best;
}

void DriveList::remember(const std::string& folder) {
    const int i = driveFor(folder);
    // driveFor returns 0 even while the list is empty, before the first listing has arrived.
    if (static_cast<std::size_t>(i) < drives_.size())
        lastFolder_[drives_[static_cast<std::size_t>(i)]] = folder;
}

std::string DriveList::folderOn(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= drives_.size()) return "/";
    const std::string& drive = drives_[static_cast<std::size_t>(i)];
    const auto it = lastFolder_.find(drive);
    return it == lastFolder_.end() ? drive : it->second;
}

const std::string& DriveList::currentDrive() const {
    static const std::string root = "/";
    // setCurrent stores its index unchecked, so the range is tested here.
    if (current_ < 0 || static_cast<std::size_t>(current_) >= drives_.size()) return root;
    return drives_[static_cast<std::size_t>(current_)];
}

}  // namespace model
