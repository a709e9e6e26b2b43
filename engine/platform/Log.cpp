#include "engine/platform/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

// The diagnostic channel is the one piece of process-wide state: anything may
// need to report, and passing a logger everywhere would buy nothing.
std::mutex sinkMutex;
LogSink sink;

void WriteToStderr(LogLevel level, std::string_view text) {
    std::string line = level == LogLevel::Warning ? "warning: " : "info: ";
    line.append(text);
    line.push_back('\n');
    // One write per line, so lines from two threads never interleave mid-line.
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }

void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(sinkMutex);
    if (sink)
        sink(level, text);
    else
        WriteToStderr(level, text);
}

LogSink Log::SetSink(LogSink replacement) {
    std::lock_guard lock(sinkMutex);
    LogSink previous = std::move(sink);
    sink = std::move(replacement);
    return previous;
}

ScopedLogCapture::ScopedLogCapture() {
    previous_ = Log::SetSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
}

ScopedLogCapture::~ScopedLogCapture() { Log::SetSink(std::move(previous_)); }

bool ScopedLogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (const LogLine& line : lines_)
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine
