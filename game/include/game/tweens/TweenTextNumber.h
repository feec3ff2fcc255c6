#pragma once
// Counts a number up in its object's text ("0", "1", ... with a postfix):
// the level-complete counters.
#include <string>

#include "engine/core/Object.h"
#include "engine/tween/Tweener.h"

class Text;

class TweenTextNumber : public Tweener {
public:
    float from = 0.0f;
    float to = 0.0f;
    std::string m_Postfix;  // written after the number
    float currentNumber = 0.0f;

    float Number() const { return currentNumber; }
    // Keeps the value and shows it rounded to a whole number (halves away
    // from zero, no separators) followed by the postfix.
    void SetNumber(float value);
    // The text for a value, as SetNumber writes it.
    static std::string Format(float value, const std::string& postfix);

    // Counts from 0 to `target`. For a duration of 0 or less the target is
    // shown at once and the tween left disabled.
    static TweenTextNumber* Begin(GameObject* go, float duration, int target, float delay, Method method);

    void OnCreate() override;

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    Ref<Text> mText;  // taken when created
};
