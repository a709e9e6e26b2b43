/*
 * Holds one-shot method calls in an unsorted list until game time reaches them. Scheduling stamps
 * each call with a due time and a rising sequence number; FireDue moves the due ones into a list
 * of its own, sorts them and runs them, so a called method can schedule more without disturbing
 * the loop.
 */
#include "engine/time/DelayedCalls.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace engine {
namespace {
// Slack for rounding in summed frame times: a call due at 0.3 still fires when the clock reads
// 0.29999999999.
constexpr double kTimeTolerance = 1e-9;
}

void DelayedCalls::Schedule(Component& target, const MethodInfo& method, double delay) {
    pending_.push_back(Call{&target, &method, clock_.time + std::max(delay, 0.0), nextSequence_++});
}

bool DelayedCalls::Matches(const Call& call, const Component& target, std::string_view method) const {
    return call.target.Get() == &target && (method.empty() || call.method->name == method);
}

void DelayedCalls::Cancel(const Component& target, std::string_view method) {
    std::erase_if(pending_, [&](const Call& c) { return Matches(c, target, method); });
}

bool DelayedCalls::IsPending(const Component& target, std::string_view method) const {
    return std::any_of(pending_.begin(), pending_.end(), [&](const Call& c) { return Matches(c, target, method); });
}

void DelayedCalls::FireDue() {
    auto notDue = [&](const Call& c) { return clock_.time + kTimeTolerance < c.dueTime; };
    auto split = std::stable_partition(pending_.begin(), pending_.end(), notDue);
    if (split == pending_.end()) return;
    std::vector<Call> due(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    pending_.erase(split, pending_.end());
    std::sort(due.begin(), due.end(), [](const Call& a, const Call& b) {
        // Calls due at the same time run in the order they were scheduled.
        return a.dueTime != b.dueTime ? a.dueTime < b.dueTime : a.sequence < b.sequence;
    });
    // Calls scheduled by these calls wait at least until the next frame.
    for (Call& call : due)
        if (Component* target = call.target.Get(); target && !target->IsDestroyed()) call.method->call(*target);
}

}  // namespace engine
