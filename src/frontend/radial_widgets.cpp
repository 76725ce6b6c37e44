#include "frontend/radial_widgets.h"

#include "localisation/number_text.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "shared/number_format.h"

namespace game {

void RadialFill::SetCurrentValue(float v) {
    const float c = engine::Clamp(v, minValue, maxValue);
    currentValue = c;
    if (fillImage) fillImage->fillAmount = c / maxValue;
    if (displayText)
        displayText->text = numbertext::Percent(numbers::TwoDecimals(c / maxValue * 100.0f),
                                                numbertext::ForPlayer(engine()));
}

void RadialProgress::OnFrame() {
    if (currentValue < 100.0f) {
        currentValue += speed * engine().time().FrameTime();
        if (ProgressIndicator)
            ProgressIndicator->text = numbertext::Percent(
                std::to_string(numbers::Truncate(currentValue)), numbertext::ForPlayer(engine()));
    } else if (ProgressIndicator) {
        ProgressIndicator->text = "Done";
    }
    if (LoadingBar) LoadingBar->fillAmount = currentValue / 100.0f;
}

}  // namespace game
