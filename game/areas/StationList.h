#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/platform/Random.h"

namespace game {

/// One of an area's lists of free or busy stations (or of waiting visitors).
/// Everyone may read it; only `Owner` changes it, through operations named for
/// what they mean, so the rule "a station is in one of its lists at most once"
/// has one place to live. Append at the end; removal takes out the first equal
/// entry and does nothing when it is absent. The list owns nothing.
template <class T, class Owner>
class StationList {
public:
    using const_iterator = typename std::vector<engine::Ref<T>>::const_iterator;

    /// Number of entries.
    size_t size() const { return items_.size(); }
    /// Whether there is no entry.
    bool empty() const { return items_.empty(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    /// The entry at `index`. [Limit: < size()]
    const engine::Ref<T>& operator[](size_t index) const { return items_[index]; }
    /// The entries, for copying into a list of one's own.
    const std::vector<engine::Ref<T>>& Items() const { return items_; }

    /// How often `item` is listed; 0 for null.
    size_t Count(const T* item) const {
        if (!item) return 0;
        return static_cast<size_t>(
            std::count_if(items_.begin(), items_.end(), [item](const engine::Ref<T>& e) { return e.Get() == item; }));
    }
    /// Whether `item` is listed.
    bool Contains(const T* item) const { return Count(item) > 0; }
    /// The entry at a uniform index in [0, size()); null for an empty list or an entry that is gone.
    T* PickRandom(engine::Random& random) const {
        if (items_.empty()) return nullptr;
        return items_[static_cast<size_t>(random.Range(0, static_cast<int32_t>(items_.size())))].Get();
    }

private:
    friend Owner;

    void Add(T* item) { items_.emplace_back(item); }
    void Remove(const T* item) {
        if (!item) return;
        auto it = std::find_if(items_.begin(), items_.end(), [item](const engine::Ref<T>& e) { return e.Get() == item; });
        if (it != items_.end()) items_.erase(it);
    }
    // A uniform pick, taken out of the list; null when empty or gone.
    T* TakeRandom(engine::Random& random) {
        T* item = PickRandom(random);
        Remove(item);
        return item;
    }

    std::vector<engine::Ref<T>> items_;
};

}  // namespace game
