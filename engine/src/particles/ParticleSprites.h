#pragma once
// The engine's particle sprites, drawn by our own code: white, so a
// particle's colour tints them, with soft edges that blend into anything.
#include "engine/render/ImageData.h"

namespace particles {
// A round dot: solid in the middle, fading smoothly to nothing at the rim.
ImageData SoftSprite(int size);
// A five-pointed star with round, plump points (children read it at once).
ImageData StarSprite(int size);
// Puts both into the TextureStore under ParticleSystem's sprite keys.
void RegisterSprites();
}  // namespace particles
