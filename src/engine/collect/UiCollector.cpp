/*
 * Walks each canvas's element tree and appends its images and labels as draws, so that later draws
 * cover earlier ones. Collect picks the canvases and lays out each root, and Visit adds an
 * element's own graphics before it recurses into the children with frames derived from the
 * parent's. AddImage and Label turn canvas units into pixels through the frame's scale, and leave
 * out what would not be visible.
 */
#include "engine/collect/UiCollector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/render/TextLayout.h"
#include "engine/text/FontMetrics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Engine::Render {

namespace {

RenderFrame::FillMethod FillOf(const Ui::Image& image) {
    if (image.GetType() != Ui::Image::Type::Filled) {
        return RenderFrame::FillMethod::None;
    }
    switch (image.GetFillMethod()) {
        case Ui::Image::FillMethod::Horizontal:
            return RenderFrame::FillMethod::Horizontal;
        case Ui::Image::FillMethod::Vertical:
            return RenderFrame::FillMethod::Vertical;
        case Ui::Image::FillMethod::Radial360:
            return RenderFrame::FillMethod::Radial360;
    }
    return RenderFrame::FillMethod::None;
}

// Pixels per canvas unit for lengths that are not along one axis (radii,
// borders): the smaller scale, so a squeezed element keeps its corners inside.
float LengthScale(const Ui::Layout::Frame& frame) {
    return std::min(std::abs(frame.scale.x), std::abs(frame.scale.y));
}

void AddImage(const Ui::Image& image, const Ui::Layout::Frame& frame,
              std::vector<RenderFrame::UiDraw>& out) {
    RenderFrame::UiRect rect;
    rect.color = image.EffectiveColor();
    // A negative width counts as no border. With a scale of (2, -0.5) the length scale is 0.5, so
    // a border of 4 units becomes 2 pixels.
    rect.borderWidth = std::max(image.BorderWidth(), 0.0f) * LengthScale(frame);
    rect.borderColor = image.BorderColor() * image.Tint();
    const bool border = rect.borderWidth > 0.0f && rect.borderColor.a > 0.0f;
    rect.fill = FillOf(image);
    rect.fillAmount = image.FillAmount();
    // A transparent interior is still drawn if its border shows. A filled image with an amount of
    // 0 draws nothing at all, border included.
    if ((!(rect.color.a > 0.0f) && !border) ||
        (rect.fill != RenderFrame::FillMethod::None && !(rect.fillAmount > 0.0f))) {
        return;
    }
    // A border can have width and still be transparent; it gets width 0 here, so that the draw
    // carries only a visible border.
    if (!border) {
        rect.borderWidth = 0.0f;
    }
    rect.rect = frame.screen;
    rect.cornerRadii = glm::max(image.CornerRadii(), glm::vec4(0.0f)) * LengthScale(frame);
    rect.sprite = image.GetSpriteHandle();
    rect.fillOrigin = image.FillOrigin();
    rect.fillClockwise = image.FillClockwise();
    out.emplace_back(std::move(rect));
}

// A canvas below the one being walked draws as its own layer.
bool IsOwnLayer(const GameObject& object) {
    // A disabled canvas does not count, so its element stays part of the canvas above it.
    const Ui::Canvas* canvas = object.GetComponent<Ui::Canvas>();
    return canvas != nullptr && canvas->Enabled();
}

}  // namespace

void UiCollector::Collect(const Scene& scene, glm::ivec2 screenSize,
                          std::vector<RenderFrame::UiDraw>& out) {
    std::vector<Ui::Canvas*> canvases = Ui::Canvas::FrontToBack(scene);
    // The list runs front to back, so it is walked in reverse to put the backmost canvas first.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        const RectTransform* root = (*it)->GetGameObject().GetRectTransform();
        if (root == nullptr) {
            continue;
        }
        Visit(*root, Ui::Layout::Of(*root, glm::vec2(screenSize)), out);
    }
}

std::optional<RenderFrame::UiText> UiCollector::Label(const Ui::Text& text,
                                                      const Ui::Layout::Frame& frame) {
    const glm::vec4 color = text.EffectiveColor();
    // A font size of 0 rules a label out only without best fit, since best fit works from the
    // minimum and maximum sizes instead.
    if (text.GetText().empty() || !(color.a > 0.0f) || (text.FontSize() == 0 && !text.BestFit())) {
        return std::nullopt;
    }
    // Text height follows the vertical scale alone: size 20 at a y scale of 1.5 gives 30 pixels.
    const float pixelsPerUnit = std::abs(frame.scale.y);
    RenderFrame::UiText draw;
    draw.text = text.GetText();
    draw.rect = frame.screen;
    draw.anchor = text.GetAlignment();
    draw.pixelHeight =
        static_cast<float>(text.BestFit() ? text.MaxSize() : text.FontSize()) * pixelsPerUnit;
    draw.color = color;
    draw.outlineWidth = text.OutlineWidth();
    draw.outlineColor = text.OutlineColor();
    // The outline fades with its text: an outline alpha of 0.5 on text of alpha 0.5 ends up at
    // 0.25.
    draw.outlineColor.a *= color.a;
    if (const FontMetrics* font = FontMetrics::Default()) {
        if (text.BestFit()) {
            draw.glyphs = TextLayout::BestFit(*font, draw.text, draw.rect, draw.anchor,
                                              text.MinSize(), text.MaxSize(), pixelsPerUnit);
            // Replaces the height worked out from MaxSize with the line height the fit arrived at.
            // Without a font the MaxSize value stands.
            draw.pixelHeight = draw.glyphs.lineHeight;
        } else {
            draw.glyphs =
                TextLayout::InRect(*font, draw.text, draw.rect, draw.anchor, draw.pixelHeight);
        }
    }
    return draw;
}

void UiCollector::Visit(const Transform& element, const Ui::Layout::Frame& frame,
                        std::vector<RenderFrame::UiDraw>& out) {
    const GameObject& object = element.GetGameObject();
    // An empty rectangle skips only this element's own graphics. Its children are still visited,
    // as their rectangles are worked out separately and may have a size.
    if (frame.screen.size.x > 0.0f && frame.screen.size.y > 0.0f) {
        for (const auto& component : object.Components()) {
            if (!component->Enabled()) {
                continue;
            }
            if (const auto* image = dynamic_cast<const Ui::Image*>(component.get())) {
                AddImage(*image, frame, out);
            } else if (const auto* text = dynamic_cast<const Ui::Text*>(component.get())) {
                if (auto label = Label(*text, frame)) {
                    out.emplace_back(std::move(*label));
                }
            }
        }
    }
    for (const Transform* child : element.Children()) {
        const GameObject& childObject = child->GetGameObject();
        const RectTransform* rect = childObject.GetRectTransform();
        // Skipping a child skips everything below it, which is why checking ActiveSelf at each
        // level is enough here.
        if (rect == nullptr || !childObject.ActiveSelf() || childObject.IsDestroyPending() ||
            IsOwnLayer(childObject)) {
            continue;
        }
        Visit(*rect, Ui::Layout::Child(frame, *rect), out);
    }
}

}  // namespace Engine::Render
