#include "engine/platform/UtcClock.h"

#include <chrono>

namespace engine {

UtcClock::UtcClock(Source source) : source_(std::move(source)) {}

int64_t UtcClock::NowSeconds() const { return source_ ? source_() : SystemSeconds(); }

void UtcClock::SetSource(Source source) { source_ = std::move(source); }

int64_t UtcClock::SystemSeconds() {
    // system_clock counts from the Unix epoch and ignores leap seconds, as UTC
    // timestamps everywhere else do.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::floor<std::chrono::seconds>(now).count();
}

}  // namespace engine
