#pragma once

#include <cstdint>
#include <functional>

namespace engine {

/// Wall-clock time in UTC, for anything measured across sessions. Game time
/// comes from engine/time, not from here. Tests give it a source of their own.
class UtcClock {
public:
    /// A reading of the current time in whole seconds since 1970-01-01 00:00:00 UTC.
    using Source = std::function<int64_t()>;

    /// Reads the system clock.
    UtcClock() = default;
    /// Reads `source` instead of the system clock.
    explicit UtcClock(Source source);

    /// Whole seconds since 1970-01-01 00:00:00 UTC, from the current source. [s]
    int64_t NowSeconds() const;
    /// Replaces the source; an empty one puts back the system clock.
    void SetSource(Source source);

    /// The system clock's reading. [s since 1970-01-01 UTC]
    static int64_t SystemSeconds();

private:
    Source source_;
};

}  // namespace engine
