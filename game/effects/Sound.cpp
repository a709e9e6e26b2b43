/*
 * Binds the scene's field names to the members of a sound record; source is left out because
 * SoundHapticManager creates it at run time.
 */
#include "game/effects/Sound.h"

#include "engine/audio/AudioSource.h"

namespace game {

void Sound::RegisterFields(engine::Fields<Sound>& f) {
    f.Add("name", &Sound::name);
    f.Add("clip", &Sound::clip);
    f.Add("volume", &Sound::volume);
    f.Add("volumeVariance", &Sound::volumeVariance);
    f.Add("pitch", &Sound::pitch);
    f.Add("pitchVariance", &Sound::pitchVariance);
    f.Add("loop", &Sound::loop);
    f.Add("mixerGroup", &Sound::mixerGroup);
}

}  // namespace game
