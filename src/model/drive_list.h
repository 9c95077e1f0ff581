// The drive list of the browser (Drive1): the roots a user can pick.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "model/latest_read.h"
#include "platform/folder_scan.h"

namespace model {

// The roots a user can pick: "/", the home folder, then the volumes under /media, /mnt
// and /run/media/<user> (each in natural order), without duplicates. A volume is a
// folder there that something is mounted on or that holds anything (an empty folder is
// a mount point with nothing mounted); below /media and /mnt a mount point one level
// deeper (/media/<user>/<name>) is a volume too. `mounts` are the mount points; `root`
// is put in front of the volume folders; tests point it at a folder of their own.
std::vector<std::string> findDrives(std::string_view home, std::string_view root = "",
                                    const std::vector<std::string>& mounts = {});

// The roots a user can pick: "/", the home folder, then mounted volumes. Each drive
// keeps the last folder shown on it, for the run.
class DriveList {
  public:
    // Reads the drives.
    explicit DriveList(platform::FolderReader& reader = platform::readAtOnce());
    DriveList(const DriveList&) = delete;
    DriveList& operator=(const DriveList&) = delete;
    // Reads the drives again; the chosen drive stays chosen while it is listed, else
    // "/" is. `then` runs when they are listed, told whether the chosen drive is gone.
    void refresh(std::function<void(bool chosenGone)> then = {});
    const std::vector<std::string>& drives() const { return drives_; }
    int current() const { return current_; }
    // Chooses drive i (or the drive that holds `folder` via selectFor).
    void setCurrent(int i) { current_ = i; }
    // The longest drive that holds the folder ("/" at least).
    int driveFor(std::string_view folder) const;
    void selectFor(std::string_view folder) { current_ = driveFor(folder); }
    // The chosen drive; "/" when the choice is out of range.
    const std::string& currentDrive() const;

    // Notes the folder as the last one shown on the drive that holds it.
    void remember(const std::string& folder);
    // Where drive i was left: its last folder, else its root. Asks no file system.
    std::string folderOn(int i) const;

  private:
    platform::FolderReader& reader_;
    LatestRead read_;
    std::vector<std::string> drives_;
    int current_ = 0;
    std::map<std::string, std::string> lastFolder_;  // by drive
};

}  // namespace model
