#include "frontend/radial_widgets.h"

#include "platform/engine.h"
#include "platform/ui.h"
#include "shared/number_format.h"

namespace game {

void RadialFill::SetCurrentValue(float v) {
    const float c = engine::Clamp(v, minValue, maxValue);
    currentValue = c;
    if (fillImage) fillImage->fillAmount = c / maxValue;
    if (!displayText) return;
    if (!numberStyle_) numberStyle_ = numbertext::ForPlayer(engine());
    displayText->text =
        numbertext::Percent(numbers::TwoDecimals(c / maxValue * 100.0f), *numberStyle_);
}

void RadialProgress::OnFrame() {
    if (currentValue < 100.0f) {
        currentValue += speed * engine().time().FrameTime();
        if (ProgressIndicator) {
            if (!numberStyle_) numberStyle_ = numbertext::ForPlayer(engine());
            ProgressIndicator->text =
                numbertext::Percent(std::to_string(numbers::Truncate(currentValue)), *numberStyle_);
        }
    } else if (ProgressIndicator) {
        ProgressIndicator->text = "Done";
    }
    if (LoadingBar) LoadingBar->fillAmount = currentValue / 100.0f;
}

}  // namespace game
