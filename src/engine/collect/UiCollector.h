#pragma once

#include <optional>
#include <vector>

#include "engine/render/RenderFrame.h"
#include "engine/ui/Layout.h"

namespace Engine {
class Scene;
class Transform;
namespace Ui {
class Text;
}  // namespace Ui
}  // namespace Engine

namespace Engine::Render {

// The screen UI of a scene as draws, back to front: canvases from the lowest
// sorting order up (between equal orders the older first), and within one
// canvas its elements in hierarchy order, a parent under its children and a
// sibling under the siblings after it. A canvas below another canvas is drawn
// as a layer of its own, in its own order. Inactive elements, disabled
// graphics, fully transparent ones and empty rectangles add nothing. Laid out
// against the screen size of the frame being collected (in the game the platform's
// screen, which pointers are routed against too).
class UiCollector {
public:
    static void Collect(const Scene& scene, glm::ivec2 screenSize,
                        std::vector<RenderFrame::UiDraw>& out);
    // A label as a frame draws it in that element's frame, its lines laid out;
    // empty when it draws nothing (no text, no size, fully transparent).
    static std::optional<RenderFrame::UiText> Label(const Ui::Text& text,
                                                    const Ui::Layout::Frame& frame);

private:
    static void Visit(const Transform& element, const Ui::Layout::Frame& frame,
                      std::vector<RenderFrame::UiDraw>& out);
};

}  // namespace Engine::Render
