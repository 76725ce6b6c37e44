// Controls: the selectable base, buttons, toggles and text input fields.
#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/engine.h"
#include "platform/ui_internal.h"
#include "platform/world_loop.h"

namespace engine {

using namespace ui_internal;

// ---- Selectable -------------------------------------------------------------------------------

bool Selectable::IsInteractable() const {
    // The object's own state is checked first, then each object up to the root: one enabled
    // CanvasGroup with `interactable` off, at whatever height, blocks the control. A disabled
    // group has no say.
    if (!interactable || !IsLive()) return false;
    for (const SceneObject* o = &owner(); o; o = o->Parent()) {
        bool allowed = true;
        ForEach<CanvasGroup>(*o, [&](const CanvasGroup& g) {
            allowed = allowed && (!g.enabled() || g.interactable);
        });
        if (!allowed) return false;
    }
    return true;
}

void Selectable::PointerDown() {
    // A count rather than a flag: with two pointers down, the first release leaves 1 and the
    // pressed tint stays.
    ++held_;
    ApplyTint();
}

void Selectable::PointerReleased() {
    // OnDisable may have cleared the count while a pointer was still down. Without the floor, its
    // late release would leave -1 and the next press would only reach 0, showing no pressed tint.
    if (held_ > 0) --held_;
    ApplyTint();
}

void Selectable::OnDisable() {
    held_ = 0;
}

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic ? targetGraphic.get() : owner().Get<Graphic>();
    if (!g) return;
    // Disabled wins over pressed. The tint is multiplied in by Graphic::DrawColor, so the
    // graphic's own `color` is left as it was set.
    if (!IsInteractable())
        g->stateTint_ = disabledTint;
    else if (held_ > 0)
        g->stateTint_ = pressedTint;
    else
        g->stateTint_ = normalTint;
}

// ---- Button -----------------------------------------------------------------------------------

void Button::AddPressAction(std::function<void()> action) {
    if (action) actions_.push_back(std::move(action));
}

void Button::Press() {
    if (!IsInteractable()) return;
    ++presses_;
    // A copy: an action may add or clear actions, or destroy the button.
    const std::vector<std::function<void()>> actions = actions_;
    World& w = world();
    for (const auto& action : actions) WorldLoop::Guard(w, action);
}

// ---- Toggle -----------------------------------------------------------------------------------

void Toggle::ShowCheckmark() {
    if (checkmark) checkmark->SetActive(isOn_);
}

void Toggle::OnEnable() {
    ShowCheckmark();
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowCheckmark();
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) {
        ShowCheckmark();
        return;
    }
    SetIsOnWithoutNotify(on);
    const std::vector<std::function<void(bool)>> actions = actions_;
    World& w = world();
    for (const auto& action : actions) WorldLoop::Guard(w, [&] { action(on); });
}

void Toggle::AddChangeAction(std::function<void(bool)> action) {
    if (action) actions_.push_back(std::move(action));
}

void Toggle::Press() {
    if (IsInteractable()) SetIsOn(!isOn_);
}

// ---- InputField -------------------------------------------------------------------------------

void InputField::Focus() {
    if (focused_ || !IsInteractable()) return;
    if (Interface* ui = engine().module<Interface>()) {
        ui->SetFocus(this);
    } else {
        focused_ = true;
    }
    focused_ = true;
    SyncLabels();
}

void InputField::Unfocus() {
    if (!focused_) return;
    focused_ = false;
    allSelected_ = false;
    if (Interface* ui = engine().module<Interface>())
        if (ui->FocusedField() == this) ui->SetFocus(nullptr);
    SyncLabels();
}

void InputField::Click() {
    Focus();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    Unfocus();
}

void InputField::AddSubmitAction(std::function<void(const std::string&)> action) {
    if (action) submitActions_.push_back(std::move(action));
}

void InputField::AddChangeAction(std::function<void(const std::string&)> action) {
    if (action) changeActions_.push_back(std::move(action));
}

std::string InputField::DisplayText() const {
    if (!password) return text;
    std::string dots;
    // One dot per code point, not per byte: "é" takes two bytes but shows one dot.
    for (int i = CodePoints(text); i > 0; --i) dots += kPasswordDot;
    return dots;
}

namespace {

// Byte offset of the character `n` characters into `s` (its size past the end).
size_t ByteOf(const std::string& s, int n) {
    size_t i = 0;
    for (int k = 0; k < n && i < s.size(); ++k) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

bool IsSpace(const std::string& s, size_t byte) {
    return byte < s.size() && (s[byte] == ' ' || s[byte] == '\t');
}

}  // namespace

int InputField::Caret() const {
    const int n = CodePoints(text);
    return caret_ < 0 || caret_ > n ? n : caret_;
}

void InputField::SetCaret(int characters) {
    caret_ = std::clamp(characters, 0, CodePoints(text));
    allSelected_ = false;
}

void InputField::Clear() {
    const bool changed = !text.empty();
    text.clear();
    caret_ = -1;
    allSelected_ = false;
    if (changed) {
        const auto actions = changeActions_;
        for (const auto& a : actions) WorldLoop::Guard(world(), [&] { a(std::string()); });
    }
    SyncLabels();
}

void InputField::SyncLabels() {
    if (textLabel) {
        std::string shown = DisplayText();
        // A caret that blinks twice a second, on real time so it blinks in a paused game too;
        // a selected text shows in brackets instead.
        if (focused_ && allSelected_ && !shown.empty()) {
            shown = "[" + shown + "]";
        } else if (focused_ && std::fmod(engine().time().UnscaledNowPrecise(), 1.0) < 0.5) {
            shown.insert(ByteOf(shown, Caret()), "|");
        }
        if (textLabel->text != shown) textLabel->text = std::move(shown);
    }
    if (placeholder) {
        const bool show = text.empty();
        if (placeholder->enabled() != show) placeholder->SetEnabled(show);
    }
}

void InputField::TakeInput(const std::string& typed, const FieldKeys& keys) {
    const std::string before = text;
    int caret = Caret();
    // Characters from the caret back (or on) to the word's edge.
    auto wordBack = [&](int from) {
        int c = from;
        while (c > 0 && IsSpace(text, ByteOf(text, c - 1))) --c;
        while (c > 0 && !IsSpace(text, ByteOf(text, c - 1))) --c;
        return c;
    };
    auto wordOn = [&](int from) {
        const int n = CodePoints(text);
        int c = from;
        while (c < n && IsSpace(text, ByteOf(text, c))) ++c;
        while (c < n && !IsSpace(text, ByteOf(text, c))) ++c;
        return c;
    };
    auto erase = [&](int from, int to) {
        if (to <= from) return;
        const size_t a = ByteOf(text, from), b = ByteOf(text, to);
        text.erase(a, b - a);
        caret = from;
    };
    const bool hasTyping = std::any_of(typed.begin(), typed.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u != 0x7F;
    });
    if (keys.selectAll) {
        allSelected_ = !text.empty();
    } else if (allSelected_ && (keys.backspace || keys.del || hasTyping)) {
        // Removing or typing over a selection replaces the whole text.
        text.clear();
        caret = 0;
        allSelected_ = false;
    } else {
        if (allSelected_ && (keys.left || keys.right || keys.home || keys.end)) {
            allSelected_ = false;
            caret = keys.left || keys.home ? 0 : CodePoints(text);
        } else {
            if (keys.backspace && caret > 0) erase(keys.word ? wordBack(caret) : caret - 1, caret);
            if (keys.del) erase(caret, keys.word ? wordOn(caret) : caret + 1);
            if (keys.left) caret = keys.word ? wordBack(caret) : std::max(0, caret - 1);
            if (keys.right)
                caret = keys.word ? wordOn(caret) : std::min(CodePoints(text), caret + 1);
            if (keys.home) caret = 0;
            if (keys.end) caret = CodePoints(text);
        }
    }
    for (size_t i = 0; i < typed.size();) {
        const unsigned char lead = static_cast<unsigned char>(typed[i]);
        size_t len = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 1;
        len = std::min(len, typed.size() - i);
        const std::string ch = typed.substr(i, len);
        i += len;
        if (len == 1 && (lead < 0x20 || lead == 0x7F)) continue;  // control characters
        if (characterLimit > 0 && CodePoints(text) >= characterLimit) break;
        text.insert(ByteOf(text, caret), ch);
        ++caret;
    }
    caret_ = caret >= CodePoints(text) ? -1 : caret;
    World& w = world();
    if (text != before) {
        const auto actions = changeActions_;
        const std::string now = text;
        for (const auto& a : actions) WorldLoop::Guard(w, [&] { a(now); });
    }
    if (keys.enter) {
        const std::string submitted = text;
        Unfocus();
        const auto actions = submitActions_;
        for (const auto& a : actions) WorldLoop::Guard(w, [&] { a(submitted); });
    }
    SyncLabels();
}

}  // namespace engine
