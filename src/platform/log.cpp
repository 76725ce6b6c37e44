/*
 * Numbers its sinks, counts warnings and passes each line to standard error, when echo is on, and
 * then to the sinks; a LogCapture is one such sink, attached from construction to destruction.
 */
#include "platform/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

int Log::AddSink(Sink sink) {
    const int id = next_id_++;
    sinks_.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

void Log::Write(LogLevel level, std::string_view text) {
    if (level == LogLevel::kWarning) ++warnings_;
    if (echo_) {
        std::fprintf(stderr, "%s%.*s\n", level == LogLevel::kWarning ? "warning: " : "",
                     static_cast<int>(text.size()), text.data());
    }
    // Warnings are already counted by now, and returning here spares the text copy when nobody
    // listens.
    if (sinks_.empty()) return;
    const LogLine line{level, std::string(text)};
    for (const Entry& e : sinks_) e.sink(line);
}

LogCapture::LogCapture(Log& log)
    : log_(log), id_(log.AddSink([this](const LogLine& l) { lines_.push_back(l); })) {}

LogCapture::~LogCapture() {
    // The sink holds this object's address, so it must be detached first, and the log must still
    // exist.
    log_.RemoveSink(id_);
}

// Matches whole lines, through Count: "disk" does not find "disk full".
bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

int LogCapture::Count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const LogLine& l) { return l.text == text; }));
}

std::vector<std::string> LogCapture::Warnings() const {
    std::vector<std::string> out;
    for (const LogLine& l : lines_)
        if (l.level == LogLevel::kWarning) out.push_back(l.text);
    return out;
}

}  // namespace engine
