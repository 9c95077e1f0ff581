// The browser's widgets on Form1: the drive, folder and file lists. They show the
// models of model::ProgramState and forward the user's actions to the handlers.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/controls.h"

class QComboBox;
class QListWidget;
class QWidget;

namespace model {
class FileList;
class ProgramState;
}  // namespace model
namespace playback {
struct PlaybackState;
}
namespace platform::qt {
class MountWatch;
}

namespace app::qt {

class BrowserViews : public QObject {
  public:
    // Creates the four widgets as children of `form` (which owns them); `afterEvent` runs
    // after every forwarded user action (the window's sync of everything).
    // The drive list follows the mount table while the views live.
    BrowserViews(QWidget* form, model::ProgramState& a, playback::PlaybackState& playback,
                 std::function<void()> afterEvent);
    ~BrowserViews() override;

    // Pushes what changed in the models to the widgets, and their visibility.
    void sync();
    // Drive1, Dir1, File2 or File1; nullptr for any other control.
    QWidget* widget(model::Control c) const;

  private:
    static constexpr std::uint64_t kNever = ~std::uint64_t{0};
    struct Shown {
        std::uint64_t revision = kNever;
        std::uint64_t entries = kNever;
        std::string problem;
    };

    void connectFileList(QListWidget* w, model::Control c);
    void syncDrives();
    void syncFolders();
    static void syncFiles(QListWidget* w, const model::FileList& list, Shown& shown);
    void done();

    model::ProgramState& a_;
    playback::PlaybackState& playback_;
    std::function<void()> afterEvent_;
    QComboBox* drive1_;
    QListWidget* dir1_;
    QListWidget* file2_;
    QListWidget* file1_;
    std::vector<std::string> shownDrives_;
    int shownDrive_ = -2;
    std::uint64_t shownFolders_ = kNever;
    Shown shownFile2_, shownFile1_;
    std::unique_ptr<platform::qt::MountWatch> mounts_;
};

}  // namespace app::qt
