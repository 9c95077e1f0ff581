// The sound cards' mixers as sound devices, for machines without a sound server: one
// device per card in the order the system numbers them. A card has volume control when its
// mixer has a playback-volume element; "Master" is preferred, then "PCM", then any.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/sound_devices.h"

namespace platform {

class AlsaSoundDevices : public SoundDevices {
  public:
    // Takes a fresh list of cards; the other calls refer to that list.
    int count() override;
    // nullopt when the card's mixer cannot be opened.
    std::optional<bool> hasVolumeControl(int device) override;
    std::optional<std::uint32_t> readVolume(int device) override;
    bool writeVolume(int device, std::uint32_t packed) override;

  private:
    std::optional<int> card(int device) const;
    std::vector<int> cards_;
};

// The numbers of the cards present, in the system's order.
std::vector<int> alsaCards();

}  // namespace platform
