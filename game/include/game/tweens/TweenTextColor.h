#pragma once
// Tweens the colour of its object's text and image (either may be absent).
// The screen fader's cover fades with it.
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tweener.h"

class Image;
class Text;

class TweenTextColor : public Tweener {
public:
    Color from{1.0f, 1.0f, 1.0f, 1.0f};
    Color to{1.0f, 1.0f, 1.0f, 1.0f};

    // The image's colour when there is an image, else the text's, else
    // black. Writing colours both.
    Color color() const;
    void SetColor(const Color& c);

    // From the current colour. For a duration of 0 or less the end colour is
    // applied at once and the tween left disabled; a callback given is then
    // called at once, so the step that waits for the fade is never lost.
    static TweenTextColor* Begin(GameObject* go, float duration, const Color& color);
    static TweenTextColor* Begin(GameObject* go, float duration, const Color& color, Callback del);
    // Note the order: the delay comes before the duration.
    static TweenTextColor* Begin(GameObject* go, float delay, float duration, const Color& color,
                                 Callback del);

    void OnCreate() override;

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    Ref<Text> mText;    // taken when created
    Ref<Image> mImage;  // taken when created
};
