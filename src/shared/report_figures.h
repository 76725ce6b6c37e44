// Figures that parts of the game add up for the --report summary (coins, crashes, segments ...).
// An engine module: absent in tests that do not ask for it.
#pragma once

#include <map>
#include <string>

namespace engine {
class Engine;
}

namespace game {

class ReportFigures {
public:
    void Set(const std::string& name, double value) { figures_[name] = value; }
    void Add(const std::string& name, double amount) { figures_[name] += amount; }
    double Get(const std::string& name) const;
    const std::map<std::string, double>& All() const { return figures_; }

    // Adds to the engine's figures when it keeps any.
    static void Count(engine::Engine& engine, const std::string& name, double amount = 1.0);
    static void Record(engine::Engine& engine, const std::string& name, double value);

private:
    std::map<std::string, double> figures_;
};

}  // namespace game
