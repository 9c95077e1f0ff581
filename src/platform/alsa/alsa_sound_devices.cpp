/*
 * Reads and sets each card's volume through ALSA's simple mixer. A device number is an index into
 * the card list that count() last took, so count() must run before the other calls can find a
 * device. Each of those opens the card's mixer afresh and picks one volume element; readVolume and
 * writeVolume then convert between its raw range and the packed left and right levels. The mixer
 * closes when the call returns.
 */
#include "platform/alsa/alsa_sound_devices.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "platform/volume_scale.h"

namespace platform {
namespace {

struct MixerClose {
    void operator()(snd_mixer_t* mixer) const { snd_mixer_close(mixer); }
};
using Mixer = std::unique_ptr<snd_mixer_t, MixerClose>;

// A mixer is opened for each call rather than kept: its cached values would otherwise go
// stale whenever another program changes the volume.
Mixer openMixer(int card) {
    snd_mixer_t* raw = nullptr;
    if (snd_mixer_open(&raw, 0) < 0 || !raw) return nullptr;
    // Owned from here on, so the failure return below closes the mixer too.
    Mixer mixer(raw);
    const std::string name = "hw:" + std::to_string(card);
    // The order is fixed: attach the card, register the simple element class, then load; without
    // the load the mixer has no elements to walk.
    if (snd_mixer_attach(mixer.get(), name.c_str()) < 0 ||
        snd_mixer_selem_register(mixer.get(), nullptr, nullptr) < 0 ||
        snd_mixer_load(mixer.get()) < 0) {
        return nullptr;
    }
    return mixer;
}

snd_mixer_elem_t* volumeElement(snd_mixer_t* mixer) {
    snd_mixer_elem_t* master = nullptr;
    snd_mixer_elem_t* pcm = nullptr;
    snd_mixer_elem_t* any = nullptr;
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer); e; e = snd_mixer_elem_next(e)) {
        // Inactive elements and those without a playback volume, such as a bare mute switch, must
        // not be picked, since the callers read a volume range from the result.
        if (!snd_mixer_selem_is_active(e) || !snd_mixer_selem_has_playback_volume(e)) continue;
        const char* raw = snd_mixer_selem_get_name(e);
        const std::string_view name = raw ? raw : "";
        if (name == "Master" && !master) master = e;
        if (name == "PCM" && !pcm) pcm = e;
        if (!any) any = e;
    }
    // Null when the card has no usable element; hasVolumeControl turns that into false, the volume
    // calls into failure.
    return master ? master : pcm ? pcm : any;
}

// The channel standing for one side: mono elements use their one channel for both.
snd_mixer_selem_channel_id_t sideChannel(snd_mixer_elem_t* e, snd_mixer_selem_channel_id_t side) {
    if (snd_mixer_selem_is_playback_mono(e)) return SND_MIXER_SCHN_MONO;
    if (snd_mixer_selem_has_playback_channel(e, side)) return side;
    // An element without a front right channel falls back to front left, so both sides then read
    // the same value.
    return SND_MIXER_SCHN_FRONT_LEFT;
}

}  // namespace

std::vector<int> alsaCards() {
    std::vector<int> cards;
    // -1 asks snd_card_next for the first card; it sets card back to -1 after the last, which ends
    // the loop. Card numbers can have gaps: cards 0 and 2 become devices 0 and 1.
    int card = -1;
    while (snd_card_next(&card) >= 0 && card >= 0) cards.push_back(card);
    return cards;
}

int AlsaSoundDevices::count() {
    cards_ = alsaCards();
    return static_cast<int>(cards_.size());
}

std::optional<int> AlsaSoundDevices::card(int device) const {
    if (device < 0 || device >= static_cast<int>(cards_.size())) return std::nullopt;
    return cards_[static_cast<std::size_t>(device)];
}

std::optional<bool> AlsaSoundDevices::hasVolumeControl(int device) {
    const std::optional<int> c = card(device);
    if (!c) return std::nullopt;
    const Mixer mixer = openMixer(*c);
    // Unknown, as opposed to the false below for a mixer that opened but has no volume element.
    if (!mixer) return std::nullopt;
    return volumeElement(mixer.get()) != nullptr;
}

std::optional<std::uint32_t> AlsaSoundDevices::readVolume(int device) {
    const std::optional<int> c = card(device);
    if (!c) return std::nullopt;
    const Mixer mixer = openMixer(*c);
    if (!mixer) return std::nullopt;
    snd_mixer_elem_t* e = volumeElement(mixer.get());
    if (!e) return std::nullopt;
    long min = 0, max = 0, left = 0, right = 0;
    if (snd_mixer_selem_get_playback_volume_range(e, &min, &max) < 0 ||
        snd_mixer_selem_get_playback_volume(e, sideChannel(e, SND_MIXER_SCHN_FRONT_LEFT), &left) <
            0 ||
        snd_mixer_selem_get_playback_volume(e, sideChannel(e, SND_MIXER_SCHN_FRONT_RIGHT), &right) <
            0) {
        return std::nullopt;
    }
    return packVolume(mixerValueToLevel(left, min, max), mixerValueToLevel(right, min, max));
}

bool AlsaSoundDevices::writeVolume(int device, std::uint32_t packed) {
    const std::optional<int> c = card(device);
    if (!c) return false;
    const Mixer mixer = openMixer(*c);
    if (!mixer) return false;
    snd_mixer_elem_t* e = volumeElement(mixer.get());
    if (!e) return false;
    long min = 0, max = 0;
    if (snd_mixer_selem_get_playback_volume_range(e, &min, &max) < 0) return false;
    const long left = levelToMixerValue(leftLevel(packed), min, max);
    const long right = levelToMixerValue(rightLevel(packed), min, max);
    // Every channel first takes the louder side (mono and surround channels), then front
    // left and right their own levels.
    if (snd_mixer_selem_set_playback_volume_all(e, std::max(left, right)) < 0) return false;
    // The one channel already holds the louder side.
    if (snd_mixer_selem_is_playback_mono(e)) return true;
    if (snd_mixer_selem_has_playback_channel(e, SND_MIXER_SCHN_FRONT_LEFT) &&
        snd_mixer_selem_set_playback_volume(e, SND_MIXER_SCHN_FRONT_LEFT, left) < 0) {
        return false;
    }
    if (snd_mixer_selem_has_playback_channel(e, SND_MIXER_SCHN_FRONT_RIGHT) &&
        snd_mixer_selem_set_playback_volume(e, SND_MIXER_SCHN_FRONT_RIGHT, right) < 0) {
        return false;
    }
    return true;
}

}  // namespace platform
