#include "engine/platform/Browser.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine::browser {

#ifdef __EMSCRIPTEN__

// The page's script (web/pre.js) mounts the save folder on IndexedDB before
// the game starts and owns the copy in flight: a copy asked for while one runs
// is started again when it ends, so the last write always reaches the disk.
EM_JS(void, StartSaveCopy, (), {
    if (Module.layoverSaves) Module.layoverSaves.copy();
});

bool Running() { return true; }

std::string SavePath() { return "/save/save.db"; }  // web/pre.js mounts /save

bool CanVibrate() { return EM_ASM_INT({ return typeof navigator.vibrate === 'function' ? 1 : 0; }) != 0; }

void Vibrate(int milliseconds) {
    EM_ASM({ if (typeof navigator.vibrate === 'function') navigator.vibrate($0); }, milliseconds);
}

void SaveMirror::AfterFrame(uint64_t storeWrites) {
    if (storeWrites == copiedWrites_) return;
    copiedWrites_ = storeWrites;
    StartSaveCopy();
}

void SaveMirror::Flush(uint64_t storeWrites) {
    copiedWrites_ = storeWrites;
    StartSaveCopy();
}

#else

bool Running() { return false; }
std::string SavePath() { return {}; }
bool CanVibrate() { return false; }
void Vibrate(int) {}
void SaveMirror::AfterFrame(uint64_t storeWrites) { copiedWrites_ = storeWrites; }
void SaveMirror::Flush(uint64_t storeWrites) { copiedWrites_ = storeWrites; }

#endif

}  // namespace engine::browser
