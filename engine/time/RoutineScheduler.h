#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/time/Clock.h"
#include "engine/time/Routine.h"

namespace engine {

class Component;

/// Identifies one running routine. 0 is never a valid id.
using RoutineId = uint64_t;

/// Runs the timed routines of one scene. Every routine has an owning component;
/// stopping frees the coroutine frame (at once, or as soon as the routine returns
/// control if it is the one asking).
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs `routine` up to its first wait and keeps it; returns 0 if it already ended.
    RoutineId Start(Component& owner, Routine routine);
    /// Ends one routine; unknown or finished ids are ignored.
    void Stop(RoutineId id);
    /// Ends every routine owned by `owner`.
    void StopAll(const Component& owner);
    /// Resumes each routine whose wait is over; called once per frame.
    void ResumeDue();

    /// Routines not yet ended.
    size_t AliveCount() const { return alive_; }
    /// Routines owned by `owner` not yet ended.
    size_t CountOwnedBy(const Component& owner) const;
    bool IsRunning(RoutineId id) const;

private:
    struct Entry {
        Routine::Handle handle;
        Component* owner = nullptr;
        RoutineId id = 0;
        bool running = false;
        bool stopped = false;
    };

    bool IsDue(const Entry& entry) const;
    void Resume(Entry& entry);
    void Finish(Entry& entry);
    void Compact();

    const Clock& clock_;
    std::vector<std::unique_ptr<Entry>> entries_;
    RoutineId nextId_ = 1;
    size_t alive_ = 0;
};

}  // namespace engine
