#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/time/Clock.h"

namespace engine {

class Component;
struct MethodInfo;

/// One-shot calls of a component's registered method, after a delay in game
/// seconds. A call fires once, even if its object has been deactivated meanwhile,
/// and is dropped if the component is destroyed first.
class DelayedCalls {
public:
    explicit DelayedCalls(const Clock& clock) : clock_(clock) {}

    /// Schedules `method` on `target` after `delay` game seconds. [Limit: delay >= 0]
    void Schedule(Component& target, const MethodInfo& method, double delay);
    /// Drops pending calls of `target`; with a name, only calls of that method.
    void Cancel(const Component& target, std::string_view method = {});
    /// Whether `target` has a pending call (of `method`, when given).
    bool IsPending(const Component& target, std::string_view method = {}) const;
    /// Fires every call that is due, in the order of their due times; called once per frame.
    void FireDue();

    size_t PendingCount() const { return pending_.size(); }

private:
    struct Call {
        Ref<Component> target;
        const MethodInfo* method = nullptr;
        double dueTime = 0.0;
        uint64_t sequence = 0;
    };
    bool Matches(const Call& call, const Component& target, std::string_view method) const;

    const Clock& clock_;
    std::vector<Call> pending_;
    uint64_t nextSequence_ = 0;
};

}  // namespace engine
