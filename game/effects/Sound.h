#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
}

namespace game {

/// One named sound effect of the SoundHapticManager's table: a record set in the
/// scene, on its own object. The manager gives it its audio source.
class Sound final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "Sound";
    /// Scene fields: name, clip, volume, volumeVariance, pitch, pitchVariance, loop, mixerGroup.
    static void RegisterFields(engine::Fields<Sound>& f);

    std::string name;                          ///< the key callers use, compared exactly
    std::string clip;                          ///< clip name in the sounds folder
    float volume = 0.75f;                      ///< base volume [Limit: 0..1]
    float volumeVariance = 0.1f;               ///< relative spread per play: x (1 +- variance / 2)
    float pitch = 1.0f;                        ///< base pitch
    float pitchVariance = 0.1f;                ///< relative spread per play: x (1 +- variance / 2)
    bool loop = false;                         ///< the source repeats the clip
    std::string mixerGroup;                    ///< carried only; effects play through the manager's group
    engine::Ref<engine::AudioSource> source;   ///< made by the manager on its own object; never authored
};

}  // namespace game
