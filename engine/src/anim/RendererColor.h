#pragma once
// The one place animation reads and writes a renderer's colour, so a change
// in how renderers keep their material touches only RendererColor.cpp.
#include "engine/core/Math.h"

class MeshRenderer;

Color RendererColor(const MeshRenderer& renderer);
void SetRendererColor(MeshRenderer& renderer, const Color& color);
