/*
 * Keeps the mode and channel marker together with the labels that show them, and passes list
 * readings on to the toolkit.
 */
#include "model/app.h"

#include <iostream>

namespace app {

App::App(Services services, std::filesystem::path workingFolder)
    : svc(services), workingFolder_(std::move(workingFolder)) {
    // Both callbacks capture this, so the object must stay at its address while they can run.
    Dir1.onRead = [this] { svc.toolkit.listingArrived(*this); };
    File2.onRead = [this] { svc.toolkit.listingArrived(*this); };
}

void App::setMode(Mode m) {
    mode_ = m;
    form1.setCaption(labelControl(43), modeText(m));
}

void App::setChannelMarker(int channel) {
    channelMarker_ = channel;
    form1.setCaption(labelControl(50), placeholder(channel));
}

void App::reportDataFolderProblem(const std::string& what) {
    dataFolderWritable = false;
    // Later problems still clear dataFolderWritable but print nothing.
    if (reportedDataProblem_) return;
    reportedDataProblem_ = true;
    std::cerr << "The data folder cannot be written (" << what
              << "); switches are kept in memory only.\n";
}

}  // namespace app
