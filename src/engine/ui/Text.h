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

private:
    std::string _text;
    int _fontSize = 14;
    Alignment _alignment = Alignment::MiddleCenter;
};

}  // namespace Engine::Ui
