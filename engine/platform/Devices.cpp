/*
 * Passes a vibration request to the attached haptics service, if any.
 */
#include "engine/platform/Devices.h"

#include "engine/platform/Haptics.h"

namespace engine {

void Devices::Vibrate(int milliseconds) {
    if (haptics) haptics->Vibrate(milliseconds);
}

}  // namespace engine
