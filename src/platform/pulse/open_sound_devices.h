// The program's sound devices: the sound server when one answers, else the sound cards'
// mixers, else no devices at all.
#pragma once

#include <memory>

#include "platform/sound_devices.h"

namespace platform {

std::unique_ptr<SoundDevices> openSoundDevices();

}  // namespace platform
