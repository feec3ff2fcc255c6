#pragma once
// Building blocks of the full-screen cards the service stand-ins draw on the
// canvas (an advertisement, the review dialog): objects with a rect, an
// image or a text, and big round buttons a small finger finds.
#include <string>

#include "engine/core/Math.h"

class GameObject;
class CardButton;
class Image;
class Text;

namespace cardui {
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr float kCloseButtonSize = 170.0f;  // reference units: well over a child's fingertip
// The game's ink and the cards' colours.
inline const Color kInk{0.09f, 0.11f, 0.26f, 1.0f};
inline const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// A canvas root on top of everything, in the objects that outlive scene loads.
GameObject* MakeCardCanvas(const std::string& name, int sortOrder);
// A child laid out by anchors (reference units), centred on its pivot.
GameObject* AddRect(GameObject* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax,
                    Vec2 position, Vec2 size);
Image* AddImage(GameObject* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 position,
                Vec2 size, const Color& color, const std::string& sprite = "");
Text* AddText(GameObject* parent, const std::string& name, const std::string& text, float fontSize,
              const Color& color, Vec2 anchorMin = Vec2(0.0f), Vec2 anchorMax = Vec2(1.0f));
// A round button: a disc with a dark rim, a symbol in the middle.
CardButton* AddRoundButton(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 position,
                           float size, const Color& face, const std::string& symbol,
                           const Color& symbolColor);
}  // namespace cardui
