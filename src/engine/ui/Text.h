#pragma once

#include <string>
#include <utility>

#include "engine/assets/FieldListFwd.h"
#include "engine/text/TextAnchor.h"
#include "engine/ui/Graphic.h"

namespace Engine::Ui {

// A text label on the screen.
class Text : public Graphic {
public:
    // The fields that screen files set.
    static FieldList<Text> Fields();

    // Where the text sits in its rectangle.
    using Alignment = TextAnchor;

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    // In canvas units.
    int FontSize() const { return _fontSize; }
    // Negative sizes become 0.
    void SetFontSize(int size) { _fontSize = size < 0 ? 0 : size; }
    Alignment GetAlignment() const { return _alignment; }
    void SetAlignment(Alignment alignment) { _alignment = alignment; }
    // A rim around every glyph so the text reads on any background; none while
    // the width is 0. Its alpha follows the text's as the text fades.
    const glm::vec4& OutlineColor() const { return _outlineColor; }
    void SetOutlineColor(const glm::vec4& color) { _outlineColor = color; }
    // How far the rim reaches out from the glyph, as a share of the distance
    // the glyph atlas measures past its edges (0 to 0.45).
    // Files may hold any number: it is clamped here, where it is read.
    float OutlineWidth() const;
    void SetOutlineWidth(float width) { _outlineWidth = width; }
    // Best fit: in place of its font size the label takes the largest whole size
    // from MaxSize() down to MinSize() at which its lines stay inside its
    // rectangle (MinSize() when none does), so a long number shrinks to fit.
    bool BestFit() const { return _bestFit; }
    void SetBestFit(bool bestFit) { _bestFit = bestFit; }
    // In canvas units; files may hold any numbers: read here, at least 1 and
    // the largest never below the smallest.
    int MinSize() const;
    int MaxSize() const;
    void SetMinSize(int size) { _minSize = size; }
    void SetMaxSize(int size) { _maxSize = size; }

private:
    std::string _text;
    int _fontSize = 14;
    Alignment _alignment = Alignment::MiddleCenter;
    glm::vec4 _outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float _outlineWidth = 0.0f;
    bool _bestFit = false;
    int _minSize = 10;
    int _maxSize = 40;
};

}  // namespace Engine::Ui
