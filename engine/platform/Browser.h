#pragma once

#include <cstdint>
#include <string>

namespace engine {

/// What the game needs of the page it runs in, when it runs in a browser.
/// Elsewhere every call is harmless: false, zero, or nothing done.
namespace browser {

/// Whether this build runs in a browser.
bool Running();

/// Where the save lives in a browser (a folder kept in IndexedDB); "" elsewhere.
std::string SavePath();

/// Whether the browser offers a vibration call (phones mostly do).
bool CanVibrate();
/// Vibrates for `milliseconds` where the browser can.
void Vibrate(int milliseconds);

/// Keeps the save folder's files in the browser's storage (IndexedDB) in step
/// with what the store wrote. Call once a frame with the store's write count:
/// a copy starts when the count moved and none is under way, so a burst of
/// writes costs one copy and none is lost.
class SaveMirror {
public:
    void AfterFrame(uint64_t storeWrites);
    /// Starts a copy now if anything was written since the last one (the page is going away).
    void Flush(uint64_t storeWrites);

private:
    uint64_t copiedWrites_ = 0;
};

}  // namespace browser
}  // namespace engine
