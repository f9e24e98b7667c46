#pragma once

#include "engine/render/Bitmap.h"
#include "engine/backends/gl/atlas/SpriteRecipe.h"

namespace Engine::Render {

// Paints a recipe's shapes into RGBA pixels with premultiplied alpha: each
// shape's edge anti-aliased over about one pixel, its shadow under it, its
// outline around it.
class SpritePainter {
public:
    static Bitmap Paint(const SpriteRecipe& recipe);
};

}  // namespace Engine::Render
