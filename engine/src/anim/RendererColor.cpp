/*
 * Reads and writes the colour directly in the renderer's own material member.
 */
#include "RendererColor.h"

#include "engine/render/MeshRenderer.h"

Color RendererColor(const MeshRenderer& renderer) { return renderer.material.color; }

void SetRendererColor(MeshRenderer& renderer, const Color& color) { renderer.material.color = color; }
