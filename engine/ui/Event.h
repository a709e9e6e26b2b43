#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

namespace detail {
/// The part of an event its subscriptions talk to; kept alive by whichever lives longer.
class EventCore {
public:
    virtual ~EventCore() = default;
    virtual void Remove(uint64_t id) = 0;
};
}  // namespace detail

/// One handler's place on an event; leaving it (destruction or `Reset`) removes
/// the handler. Outliving the event is fine.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    /// Made by `Event::Subscribe`.
    Subscription(std::weak_ptr<detail::EventCore> core, uint64_t id) : core_(std::move(core)), id_(id) {}
    Subscription(Subscription&& other) noexcept : core_(std::move(other.core_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            core_ = std::move(other.core_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    /// Removes the handler now; later calls do nothing.
    void Reset() {
        if (auto core = core_.lock(); core && id_ != 0) core->Remove(id_);
        core_.reset();
        id_ = 0;
    }
    /// True while the handler is on a living event.
    bool Active() const { return id_ != 0 && !core_.expired(); }

private:
    std::weak_ptr<detail::EventCore> core_;
    uint64_t id_ = 0;
};

/// A list of handlers called in subscription order by `Fire`. Handlers added while
/// firing run from the next call on; handlers removed while firing are skipped.
/// A component may subscribe one of its methods by reference: that handler goes
/// by itself once the component is freed.
template <class... Args>
class Event {
public:
    /// What a plain subscription calls.
    using Handler = std::function<void(Args...)>;

    Event() : core_(std::make_shared<Core>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Adds a handler that stays until the returned subscription ends.
    Subscription Subscribe(Handler handler) {
        const uint64_t id = core_->Add(std::move(handler), Ref<Anchored>());
        return Subscription(core_, id);
    }

    /// Adds `owner.method` for as long as `owner` (a component or scene object) lives,
    /// or until `Unsubscribe(owner)`.
    template <class C>
    void Subscribe(C& owner, void (C::*method)(Args...)) {
        Ref<C> ref(&owner);
        core_->Add([ref, method](Args... args) {
            if (C* target = ref.Get()) (target->*method)(args...);
        }, Ref<Anchored>(&owner));
    }

    /// Removes every handler that `owner` subscribed by reference.
    void Unsubscribe(const Anchored& owner) { core_->RemoveOwner(&owner); }

    /// Calls every handler in subscription order.
    void Fire(Args... args) {
        std::shared_ptr<Core> core = core_;  // a handler may end the event's owner
        core->firing++;
        const size_t count = core->entries.size();
        for (size_t i = 0; i < count; ++i) {
            std::shared_ptr<Entry> entry = core->entries[i];
            if (entry->removed) continue;
            if (entry->owned && !entry->owner) {
                entry->removed = true;
                core->holes = true;
                continue;
            }
            entry->handler(args...);
        }
        core->firing--;
        core->Compact();
    }

    /// Handlers that would run now.
    size_t Count() const {
        size_t n = 0;
        for (const auto& e : core_->entries) n += !e->removed && (!e->owned || e->owner);
        return n;
    }

    /// Removes every handler.
    void Clear() {
        for (auto& e : core_->entries) e->removed = true;
        core_->holes = true;
        core_->Compact();
    }

private:
    struct Entry {
        uint64_t id = 0;
        Handler handler;
        Ref<Anchored> owner;
        bool owned = false;
        bool removed = false;
    };
    struct Core final : detail::EventCore {
        std::vector<std::shared_ptr<Entry>> entries;
        uint64_t nextId = 1;
        int firing = 0;
        bool holes = false;

        uint64_t Add(Handler handler, Ref<Anchored> owner) {
            auto entry = std::make_shared<Entry>();
            entry->id = nextId++;
            entry->handler = std::move(handler);
            entry->owned = static_cast<bool>(owner);
            entry->owner = std::move(owner);
            entries.push_back(std::move(entry));
            return entries.back()->id;
        }
        void Remove(uint64_t id) override {
            for (auto& e : entries)
                if (e->id == id) e->removed = holes = true;
            Compact();
        }
        void RemoveOwner(const Anchored* owner) {
            for (auto& e : entries)
                if (e->owned && e->owner.Get() == owner) e->removed = holes = true;
            Compact();
        }
        // Entries are only erased outside of Fire, so its index walk stays valid.
        void Compact() {
            if (firing > 0 || !holes) return;
            std::erase_if(entries, [](const std::shared_ptr<Entry>& e) { return e->removed; });
            holes = false;
        }
    };

    std::shared_ptr<Core> core_;
};

}  // namespace engine
