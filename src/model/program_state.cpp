/*
 * Wires the folder and media lists to the toolkit and keeps each state value in step with the
 * label that shows it, so both change through one setter.
 */
#include "model/program_state.h"

#include <iostream>

namespace model {

ProgramState::ProgramState(Services services, std::filesystem::path workingFolder)
    : svc(services), workingFolder_(std::move(workingFolder)) {
    // Both hooks hold this object's address, so it must not be copied or moved once built.
    Dir1.onRead = [this] { svc.toolkit.listingArrived(*this); };
    File2.onRead = [this] { svc.toolkit.listingArrived(*this); };
}

void ProgramState::setMode(Mode m) {
    mode_ = m;
    form1.setCaption(labelControl(43), modeText(m));
}

void ProgramState::setChannelMarker(int channel) {
    channelMarker_ = channel;
    form1.setCaption(labelControl(50), placeholder(channel));
}

void ProgramState::reportDataFolderProblem(const std::string& what) {
    dataFolderWritable = false;
    if (reportedDataProblem_) return;
    reportedDataProblem_ = true;
    std::cerr << "The data folder cannot be written (" << what
              << "); switches are kept in memory only.\n";
}

}  // namespace model
