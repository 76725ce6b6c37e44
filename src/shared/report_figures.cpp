/*
 * Keeps named running figures; the static calls reach them through the engine and do nothing when
 * it has no such module.
 */
#include "shared/report_figures.h"

#include "platform/engine.h"

namespace game {

double ReportFigures::Get(const std::string& name) const {
    // Looking up with find keeps an unknown name from gaining an entry in All().
    const auto it = figures_.find(name);
    return it == figures_.end() ? 0.0 : it->second;
}

void ReportFigures::Count(engine::Engine& engine, const std::string& name, double amount) {
    if (auto* figures = engine.module<ReportFigures>()) figures->Add(name, amount);
}

void ReportFigures::Record(engine::Engine& engine, const std::string& name, double value) {
    if (auto* figures = engine.module<ReportFigures>()) figures->Set(name, value);
}

}  // namespace game
