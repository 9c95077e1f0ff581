// The play queue, its end-of-stream advance and the in-order builders.
// Builds on the model, the player interface and the channels (the queue is made from them).
#pragma once

#include <cstdint>
#include <string>

#include "model/store.h"

namespace model {
class FileList;
class ProgramState;
}  // namespace model

namespace playback {

// All, Shuffle and the two folder modes: the modes that play through the queue.
bool isQueueMode(model::Mode m);
// Plays queue entry i and shows the player's read-back as the now-playing line.
void startEntry(model::ProgramState& a, std::int16_t i);
// Pass 1..3 of "Play All ch.": whether a channel text ends in mpg/MPG, mp3/MP3, avi/AVI.
bool matchesPass(const std::string& text, int pass);

// The entry the end-of-stream advance would start now; empty for none.
std::string nextEntry(const model::ProgramState& a);
// Hands that entry to the player as its hint; called after every change of the queue or
// PlayIndex, so the player can make the next file ready before the current one ends.
void hintNext(model::ProgramState& a);

void endOfStream(model::ProgramState& a);
// A file the player cannot open: in a queue mode, treated as its end.
void playError(model::ProgramState& a, const std::string& message);

void playAllChannels(model::ProgramState& a);  // Label38
void playAllFolder(model::ProgramState& a);    // Label46
// The same on a listing other than the media file list's.
void playAllFolder(model::ProgramState& a, const model::FileList& files);

}  // namespace playback
