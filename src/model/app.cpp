#include "model/app.h"

#include <iostream>

#include "browser/browser.h"
#include "browser/type_switches.h"
#include "channels/channel_board.h"
#include "ui/audio_level.h"

namespace app {

App::App(Services services, std::filesystem::path workingFolder)
    : svc(services), workingFolder_(std::move(workingFolder)) {}

void App::setMode(Mode m) {
    mode_ = m;
    form1.setCaption(label(43), modeText(m));
}

void App::setChannelMarker(int channel) {
    channelMarker_ = channel;
    form1.setCaption(label(50), channels::placeholder(channel));
}

void App::setChecked(int n, bool checked) {
    const Ctl box = check(n);
    if (form1.checked(box) == checked) return;
    form1.setCheckedRaw(box, checked);
    browser::checkClick(*this, n);
}

void App::setSliderValue(int value) {
    if (form1.value(Ctl::HScroll1) == value) return;
    form1.setValueRaw(Ctl::HScroll1, value);
    ui::sliderChange(*this);
}

void App::setDirFolder(const std::string& folder) {
    if (Dir1.setFolder(folder)) browser::dirChange(*this);
}

void App::reportDataFolderProblem(const std::string& what) {
    dataFolderWritable = false;
    if (reportedDataProblem_) return;
    reportedDataProblem_ = true;
    std::cerr << "The data folder cannot be written (" << what
              << "); switches are kept in memory only.\n";
}

}  // namespace app
