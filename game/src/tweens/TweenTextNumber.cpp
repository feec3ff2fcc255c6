/*
 * Counts from one number to another on the object's Text, showing each step as a whole number
 * followed by a postfix. OnUpdate blends the exact value and SetNumber rounds it for display,
 * while currentNumber keeps the unrounded value even when there is no Text.
 */
#include "game/tweens/TweenTextNumber.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"

HH_COMPONENT_DERIVED(TweenTextNumber, Tweener)
    .Field("from", &TweenTextNumber::from)
    .Field("to", &TweenTextNumber::to)
    .Field("m_Postfix", &TweenTextNumber::m_Postfix)
    .Field("currentNumber", &TweenTextNumber::currentNumber);

namespace {
// Nearest whole number, halves away from zero; never "-0".
double Whole(float value) {
    if (!std::isfinite(value)) return 0.0;
    double r = std::round(static_cast<double>(value));
    // Rounding -0.4 gives -0.0, which would print as "-0". It compares equal to 0.0, so the plain
    // zero is returned in its place.
    return r == 0.0 ? 0.0 : r;
}
}  // namespace

void TweenTextNumber::OnCreate() { mText = gameObject()->GetComponent<Text>(); }

std::string TweenTextNumber::Format(float value, const std::string& postfix) {
    // The largest float has 39 digits before the point, so 64 characters hold every value with its
    // sign.
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.0f", Whole(value));
    return digits + postfix;
}

void TweenTextNumber::SetNumber(float value) {
    currentNumber = value;
    Text* text = mText.Get();
    if (!text) return;
    char digits[64];
    int n = std::snprintf(digits, sizeof digits, "%.0f", Whole(value));
    std::string_view number(digits, n > 0 ? static_cast<std::size_t>(n) : 0u);
    // Most samples of a count show the text already there: no new string then.
    const std::string& shown = text->text;
    // Going from 0 to 10, the factors 0.50 and 0.52 give 5.0 and 5.2; both read "5", so the second
    // leaves the text alone.
    if (shown.size() == number.size() + m_Postfix.size() && shown.compare(0, number.size(), number) == 0 &&
        shown.compare(number.size(), std::string::npos, m_Postfix) == 0)
        return;
    text->text.assign(number);
    text->text += m_Postfix;
}

void TweenTextNumber::OnUpdate(float factor, bool) {
    SetNumber(factor >= 1.0f ? to : from * (1.0f - factor) + to * factor);
}

TweenTextNumber* TweenTextNumber::Begin(GameObject* go, float duration, int target, float delay,
                                        Method method) {
    auto* comp = Tweener::Begin<TweenTextNumber>(go, duration);
    if (!comp) return nullptr;
    comp->from = 0.0f;
    comp->to = static_cast<float>(target);
    comp->delay = delay;
    comp->method = method;
    if (duration <= 0.0f) {
        comp->Sample(1.0f, true);
        comp->SetEnabled(false);
    }
    return comp;
}
