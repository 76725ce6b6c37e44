// Labels and a logo that follow the chosen language: localisedText and localisedTMP set their
// label's text from the table when they start; localisedLogo picks the logo drawn for the stored
// language.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/ui.h"

namespace game {

// On a plain text label.
class localisedText final : public engine::BehaviourOf<localisedText> {
public:
    std::string key;
    void OnFirstFrame() override;
};

// On a rich text label.
class localisedTMP final : public engine::BehaviourOf<localisedTMP> {
public:
    std::string key;
    void OnFirstFrame() override;
};

class localisedLogo final : public engine::BehaviourOf<localisedLogo> {
public:
    engine::Ref<engine::Image> Logo;
    std::shared_ptr<engine::Picture> enLogo, deLogo, hrLogo, bqLogo, esLogo;

    void OnCreate() override;
    void VisitRefs(engine::RefVisitor& visit) override { visit(Logo); }
};

// The value for `key` from the registered manager; the missing-text string without one.
std::string LocalisedValue(engine::Engine& engine, const std::string& key);
// The value for `key` with "{0}", "{1}", ... replaced by `args` in order (each language puts them
// where its grammar wants them).
std::string LocalisedFormat(engine::Engine& engine, const std::string& key,
                            const std::vector<std::string>& args);

}  // namespace game
