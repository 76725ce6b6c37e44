// Diagnostic log: information and warning lines, written to standard error and to any attached
// sinks (tests attach a capture sink). Passwords, the session cookie and response headers never
// pass through here.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { kInfo, kWarning };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    void Info(std::string_view text) { Write(LogLevel::kInfo, text); }
    void Warning(std::string_view text) { Write(LogLevel::kWarning, text); }

    // Standard error is on by default; a game run with --quiet or a test may switch it off.
    void SetEcho(bool echo) { echo_ = echo; }
    int AddSink(Sink sink);
    void RemoveSink(int id);

    int WarningCount() const { return warnings_; }

private:
    void Write(LogLevel level, std::string_view text);

    struct Entry {
        int id;
        Sink sink;
    };
    std::vector<Entry> sinks_;
    int next_id_ = 1;
    int warnings_ = 0;
    bool echo_ = true;
};

// Collects every line while it lives; tests read `lines`.
class LogCapture {
public:
    explicit LogCapture(Log& log);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    std::vector<std::string> Warnings() const;
    void Clear() { lines_.clear(); }

private:
    Log& log_;
    int id_;
    std::vector<LogLine> lines_;
};

}  // namespace engine
