#pragma once
// Tweens the colour of a set of images, set in the editor.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tweener.h"

class Image;

class TweenUIArrayColor : public Tweener {
public:
    Color from{1.0f, 1.0f, 1.0f, 1.0f};
    Color to{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<Ref<Image>> mImage = std::vector<Ref<Image>>(1);  // one empty slot until set

    // The first image's colour; black when the first slot is empty or there
    // is none. Writing colours every filled slot.
    Color color() const;
    void SetColor(const Color& c);

    // From the current colour; for a duration of 0 or less the end is
    // applied at once and the tween left disabled.
    static TweenUIArrayColor* Begin(GameObject* go, float duration, const Color& color);

protected:
    void OnUpdate(float factor, bool isFinished) override;
};
