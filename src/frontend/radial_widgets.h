// Two self-running ring indicators: RadialFill fills by a fixed amount every frame and shows its
// level in per cent with two decimals; RadialProgress counts to 100 per cent at a set speed and
// then reads "Done".
#pragma once

#include <optional>

#include "platform/core.h"
#include "platform/ui.h"
#include "shared/number_text.h"

namespace game {

class RadialFill final : public engine::BehaviourOf<RadialFill> {
public:
    static constexpr float kStepPerFrame = 0.0086f;

    engine::Ref<engine::Image> fillImage;
    engine::Ref<engine::Label> displayText;
    const float maxValue = 2.0f;
    const float minValue = 0.0f;

    void SetCurrentValue(float v);

    void OnFirstFrame() override { SetCurrentValue(0.0f); }
    void OnFrame() override { SetCurrentValue(currentValue + kStepPerFrame); }
    void VisitRefs(engine::RefVisitor& visit) override { visit(fillImage, displayText); }

    float currentValue = 0.0f;

private:
    std::optional<numbertext::Style> numberStyle_;  // the player's, read at the first label
};

class RadialProgress final : public engine::BehaviourOf<RadialProgress> {
public:
    engine::Ref<engine::Label> ProgressIndicator;
    engine::Ref<engine::Image> LoadingBar;
    float currentValue = 0.0f;
    float speed = 0.0f;  // per cent per second

    void OnFrame() override;
    void VisitRefs(engine::RefVisitor& visit) override { visit(ProgressIndicator, LoadingBar); }

private:
    std::optional<numbertext::Style> numberStyle_;  // the player's, read at the first label
};

}  // namespace game
