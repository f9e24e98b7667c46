#pragma once

#include <string>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/assets/EnumNames.h"
#include "engine/assets/FieldListFwd.h"
#include "engine/core/Component.h"
#include "engine/text/TextAnchor.h"

namespace Engine {

class Scene;

// Text drawn in the world at its object's pose (a gauge's value, a score over
// the arena), facing along the object's -Z so that a camera looking along +Z
// reads it. A line is `_characterSize` metres high before the object's scale;
// `_fontSize` picks the resolution the glyphs are drawn at (0: the renderer's
// default). This holds what the renderer reads.
class TextMesh : public Component {
public:
    // Which point of the text's box sits at the object's position.
    using Anchor = TextAnchor;
    // How lines of different widths line up with each other.
    enum class Alignment { Left, Center, Right };

    static constexpr int MaxFontSize = 512;

    static FieldList<TextMesh> Fields();

    // The enabled texts of active objects in that scene, in the order they
    // were enabled: drawing reads these instead of walking the scene.
    static const std::vector<TextMesh*>& Enabled(const Scene& scene);

    const std::string& Text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }
    // 0..MaxFontSize; values outside are brought inside.
    int FontSize() const;
    void SetFontSize(int size) { _fontSize = size; }
    float CharacterSize() const { return _characterSize; }
    void SetCharacterSize(float size) { _characterSize = size; }
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float spacing) { _lineSpacing = spacing; }
    Anchor GetAnchor() const { return _anchor; }
    void SetAnchor(Anchor anchor) { _anchor = anchor; }
    Alignment GetAlignment() const { return _alignment; }
    void SetAlignment(Alignment alignment) { _alignment = alignment; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string _text;
    glm::vec4 _color{1.0f};
    int _fontSize = 0;
    float _characterSize = 1.0f;
    float _lineSpacing = 1.0f;
    Anchor _anchor = Anchor::MiddleCenter;
    Alignment _alignment = Alignment::Center;
};

template <>
struct EnumNames<TextMesh::Alignment> {
    static constexpr EnumName<TextMesh::Alignment> Names[] = {
        {TextMesh::Alignment::Left, "Left"},
        {TextMesh::Alignment::Center, "Center"},
        {TextMesh::Alignment::Right, "Right"}};
};

}  // namespace Engine
