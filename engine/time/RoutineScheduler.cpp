/*
 * Owns the coroutine frames of started routines and resumes each one when its wait is over. Start
 * runs a routine to its first wait; ResumeDue then polls the waits, and both go through Resume,
 * which logs escaped exceptions and finishes ended routines. Finishing destroys the frame but
 * leaves an empty entry behind, so the list never shrinks while it is being walked; only Compact,
 * at the end of ResumeDue, erases.
 */
#include "engine/time/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// Game time is a sum of frame times; a wait that should end exactly on a frame
// boundary must not miss it by a rounding error.
constexpr double kTimeTolerance = 1e-9;

std::string Describe(const Component* owner) {
    if (!owner) return "?";
    return owner->Object().Path() + " (" + std::string(owner->Type().name) + ")";
}

}  // namespace

RoutineScheduler::~RoutineScheduler() {
    for (auto& entry : entries_)
        if (entry->handle) entry->handle.destroy();
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return 0;
    // The coroutine was created suspended, so the clock is in place before its body can reach a
    // co_await that reads it.
    handle.promise().clock = &clock_;
    auto entry = std::make_unique<Entry>();
    entry->handle = handle;
    entry->owner = &owner;
    entry->id = nextId_++;
    // Entries are heap-allocated, so this reference stays good when the routine starts others and
    // entries_ grows.
    Entry& ref = *entry;
    entries_.push_back(std::move(entry));
    ++alive_;
    Resume(ref);  // finished entries stay in the list until the next compaction
    return ref.handle ? ref.id : 0;
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& entry : entries_)
        if (entry->id == id && entry->handle) {
            // A routine that stops itself is still executing, and its frame can't be destroyed
            // under it; the flag makes Resume finish it once control comes back.
            entry->stopped = true;
            if (!entry->running) Finish(*entry);
            return;
        }
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto& entry : entries_)
        if (entry->owner == &owner && entry->handle) {
            entry->stopped = true;
            if (!entry->running) Finish(*entry);
        }
}

size_t RoutineScheduler::CountOwnedBy(const Component& owner) const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [&](const auto& e) { return e->owner == &owner && e->handle && !e->stopped; });
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return e->id == id && e->handle && !e->stopped; });
}

bool RoutineScheduler::IsDue(const Entry& entry) const {
    const RoutineWait& wait = entry.handle.promise().wait;
    // A wait begun in frame 10 is first tested in frame 11, even if its time is already up.
    if (wait.suspendedFrame >= clock_.frameCount) return false;
    switch (wait.kind) {
        case RoutineWait::Kind::Seconds: return clock_.time + kTimeTolerance >= wait.wakeTime;
        case RoutineWait::Kind::NextFrame: return true;
        case RoutineWait::Kind::Condition: return !wait.condition || wait.condition(wait.conditionTarget);
        case RoutineWait::Kind::None: return true;
    }
    return true;
}

void RoutineScheduler::ResumeDue() {
    // Routines started during this pass sit past `count` and wait for the next frame.
    const size_t count = entries_.size();
    // Walks by index because a resumed routine may append entries, which would invalidate
    // iterators.
    for (size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];
        if (entry.handle && !entry.stopped && IsDue(entry)) Resume(entry);
    }
    Compact();
}

void RoutineScheduler::Resume(Entry& entry) {
    entry.running = true;
    entry.handle.promise().wait.kind = RoutineWait::Kind::None;
    entry.handle.resume();
    entry.running = false;
    auto& promise = entry.handle.promise();
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            // The owner is described before Finish, which clears it.
            Log::Warning("routine of " + Describe(entry.owner) + " ended by an exception: " + e.what());
        } catch (...) {
            Log::Warning("routine of " + Describe(entry.owner) + " ended by an unknown exception");
        }
        Finish(entry);
    } else if (entry.stopped || entry.handle.done()) {
        Finish(entry);
    }
}

void RoutineScheduler::Finish(Entry& entry) {
    if (!entry.handle) return;
    entry.handle.destroy();
    // The empty handle is what marks an entry as ended for every other method here.
    entry.handle = {};
    entry.owner = nullptr;
    --alive_;
}

void RoutineScheduler::Compact() {
    std::erase_if(entries_, [](const auto& e) { return !e->handle && !e->running; });
}

}  // namespace engine
