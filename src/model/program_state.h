// The program's whole plain state: the main window's controls, the store, PlayIndex and the
// services. Event handlers elsewhere are functions of it. The model builds on platform/ alone.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "model/dir_list.h"
#include "model/drive_list.h"
#include "model/file_list.h"
#include "model/store.h"
#include "model/window_model.h"
#include "platform/blocking_pool.h"
#include "platform/services.h"

namespace platform {
class MediaPlayer;
class SoundDevices;
}  // namespace platform

namespace model {

class ProgramState;

// The window toolkit's rule for a control the program sets: its Click or Change is
// raised only when the value changes. The handlers live above the model, so the
// program's top layer supplies this.
class Toolkit {
  public:
    virtual ~Toolkit() = default;
    virtual void setChecked(ProgramState& a, int n, bool checked) = 0;
    virtual void setSliderValue(ProgramState& a, int value) = 0;
    // The folder list's change notice follows every change of its folder, once the
    // folder's listing has arrived. A folder that is gone moves it to `orElse`, if given.
    virtual void setDirFolder(ProgramState& a, const std::string& folder,
                              const std::string& orElse) = 0;
    // A listing of the folder list or the media file list has arrived.
    virtual void listingArrived(ProgramState& a) = 0;
};

struct Services {
    platform::MediaPlayer& player;  // Form1's MediaPlayer1
    platform::SoundDevices& sound;
    platform::Screen& screen;
    platform::Pointer& pointer;
    platform::Clock& clock;
    platform::Random& random;
    platform::MessageBox& messages;
    platform::Scheduler& scheduler;
    platform::EnlargedWindow& form3;
    Toolkit& toolkit;
    // Where the browser's folders are read.
    platform::FolderReader& folders = platform::readAtOnce();
    // Where the data folder's files are read and written.
    platform::BlockingPool& pool = platform::runAtOnce();
};

// A folder queue button clicked while the folder's listing was still on its way.
struct WaitingClick {
    Control control;
    // The folder open at the click, and the media file list's pattern then.
    std::string folder;
    std::string pattern;
    // That folder's own listing, read once another folder was opened before it came.
    std::unique_ptr<FileList> files;
};

inline constexpr int kSwitchCount = 8;

// The switch files' writes: one in flight per file at most, and the newest state still
// to write, so a folder that stops answering gets the last state once it is back.
struct SwitchWrites {
    std::array<bool, kSwitchCount> writing{};
    std::array<std::optional<bool>, kSwitchCount> toWrite{};
    bool retryArmed = false;
};

// Esc in the enlarged window, until the main player has taken over.
struct HandBack {
    double point = 0;  // where the main player is made ready
    double lead = 0;   // how far ahead of the enlarged player it was aimed
    int tries = 0;
    // The enlarged player stands paused and the main one goes to its point.
    bool paused = false;
};

class ProgramState {
  public:
    // `workingFolder` is the process's working folder (absolute); the data folder
    // lives below it.
    ProgramState(Services services, std::filesystem::path workingFolder);

    Services svc;
    WindowModel form1;
    Store store;
    std::int16_t PlayIndex = 0;

    // Browser lists of Form1.
    model::DriveList Drive1{svc.folders};
    model::DirList Dir1{svc.folders};
    model::FileList File2{"*.mpg;*.mp3;*.avi", svc.folders};
    model::FileList File1{"*.mlt", svc.folders};  // play-list files of the data folder

    const std::filesystem::path& workingFolder() const { return workingFolder_; }
    // The data folder, as File1's folder (set at start-up, before its listing arrives).
    std::filesystem::path dataFolder() const { return File1.folderAsked(); }

    // State texts (the labels' captions follow these).
    Mode mode() const { return mode_; }
    void setMode(Mode m);                                 // Label43
    int channelMarker() const { return channelMarker_; }  // 0 = empty
    void setChannelMarker(int channel);                   // Label50, "ch.N"
    void setNowPlaying(std::string_view text) { form1.setCaption(labelControl(26), text); }
    void setIndicator(bool shown) { form1.setVisible(labelControl(42), shown); }

    // Toolkit behaviour: setting a check box or the slider from the program raises its
    // Click or Change only when the value changes.
    void setChecked(int n, bool checked) { svc.toolkit.setChecked(*this, n, checked); }
    void setSliderValue(int value) { svc.toolkit.setSliderValue(*this, value); }
    // The folder list's change notice follows every change of its folder.
    void setDirFolder(const std::string& folder, const std::string& orElse = {}) {
        svc.toolkit.setDirFolder(*this, folder, orElse);
    }

    // Where Form1's top-left corner is on the screen (set by the window layer).
    platform::Point windowOrigin{-24, -26};

    // Set when the program should end (End, or a close request).
    bool quitRequested = false;

    // Set when the data folder or a switch file could not be written; reported once.
    bool dataFolderWritable = true;
    void reportDataFolderProblem(const std::string& what);

    // A click that waits for the media file list's listing.
    std::optional<WaitingClick> waitingClick;

    std::optional<HandBack> handBack;

    // The data folder's requests: only the newest Load counts.
    platform::Newest playlistLoads;
    SwitchWrites switchWrites;

  private:
    std::filesystem::path workingFolder_;
    Mode mode_ = Mode::None;
    int channelMarker_ = 0;
    bool reportedDataProblem_ = false;
};

}  // namespace model
