// The shuffled builders.
#pragma once

namespace model {
class FileList;
class ProgramState;
}  // namespace model
namespace platform {
class Random;
}

namespace playback {

struct PlaybackState;

// A whole number from 0 to k: k * r rounded half to even.
int Draw(platform::Random& random, int k);

void playShuffleChannels(model::ProgramState& a);  // Label40
// Label47: starts a one-second pending build.
void playShuffleFolder(model::ProgramState& a, PlaybackState& p);
// The same on a listing other than the media file list's.
void playShuffleFolder(model::ProgramState& a, PlaybackState& p, const model::FileList& files);

}  // namespace playback
