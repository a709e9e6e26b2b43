#pragma once

#include <cassert>
#include <cstdint>
#include <type_traits>

namespace engine {

/// Liveness record shared by a scene object or component and every handle to it.
/// The owner clears `target` when it is freed; the record lives while handles do.
struct Anchor {
    class Anchored* target = nullptr;
    uint32_t handles = 0;
};

/// Base of everything a `Ref` can point at. Single-threaded by design: the
/// handle count is a plain integer.
class Anchored {
public:
    Anchored() = default;
    Anchored(const Anchored&) = delete;
    Anchored& operator=(const Anchored&) = delete;
    virtual ~Anchored();

    /// The liveness record, made on first use.
    Anchor* GetAnchor() const;

private:
    mutable Anchor* anchor_ = nullptr;
};

/// A weak handle to a scene object or a component. Reads as absent once the
/// target has been freed, so it is safe to hold across frames and routine waits.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(const Ref& other) { Acquire(other.anchor_); }
    Ref(Ref&& other) noexcept : anchor_(other.anchor_) { other.anchor_ = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) { Reset(other.Get()); }
    ~Ref() { Release(); }

    Ref& operator=(const Ref& other) {
        if (this != &other) Acquire(other.anchor_);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            Release();
            anchor_ = other.anchor_;
            other.anchor_ = nullptr;
        }
        return *this;
    }
    Ref& operator=(T* target) {
        Reset(target);
        return *this;
    }

    /// The target, or nullptr once it is gone.
    T* Get() const {
        static_assert(std::is_base_of_v<Anchored, T>, "Ref targets scene objects and components");
        return anchor_ && anchor_->target ? static_cast<T*>(anchor_->target) : nullptr;
    }
    T* operator->() const {
        T* t = Get();
        assert(t && "dereferencing an absent Ref");
        return t;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    void Reset(T* target = nullptr) {
        Anchor* old = anchor_;
        anchor_ = nullptr;
        if (target) {
            anchor_ = target->GetAnchor();
            ++anchor_->handles;
        }
        ReleaseAnchor(old);
    }

private:
    template <class>
    friend class Ref;

    void Acquire(Anchor* a) {
        Anchor* old = anchor_;
        anchor_ = a;
        if (a) ++a->handles;
        ReleaseAnchor(old);
    }
    void Release() {
        ReleaseAnchor(anchor_);
        anchor_ = nullptr;
    }
    static void ReleaseAnchor(Anchor* a) {
        if (a && --a->handles == 0 && !a->target) delete a;
    }

    Anchor* anchor_ = nullptr;
};

}  // namespace engine
