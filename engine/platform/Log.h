#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// How much a log line matters.
enum class LogLevel { Info, Warning };

/// Receives every log line, without prefix or trailing newline. Must not log itself.
using LogSink = std::function<void(LogLevel, std::string_view)>;

/// The process-wide diagnostic channel. Lines go to stderr as "info: ..." and
/// "warning: ..." unless a sink is set. Safe to call from any thread.
class Log {
public:
    /// Writes an information line.
    static void Info(std::string_view text);
    /// Writes a warning line: something the player or developer should know about.
    static void Warning(std::string_view text);
    /// Writes a line at `level`.
    static void Write(LogLevel level, std::string_view text);

    /// Replaces the sink and returns the previous one; an empty sink means stderr.
    static LogSink SetSink(LogSink sink);
};

/// One captured log line.
struct LogLine {
    LogLevel level;
    std::string text;
};

/// For tests: records every line logged while it lives, then puts back the sink
/// that was there before. Lines are not written to stderr meanwhile.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    /// The lines recorded so far, oldest first.
    const std::vector<LogLine>& Lines() const { return lines_; }
    /// Whether any recorded line at `level` contains `fragment`.
    bool Contains(LogLevel level, std::string_view fragment) const;

private:
    std::vector<LogLine> lines_;
    LogSink previous_;
};

}  // namespace engine
