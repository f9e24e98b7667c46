/*
 * Registers the component type, describes its fields by name and keeps the list of enabled
 * instances up to date. OnEnable adds an instance and OnDisable removes it, and Enabled reads that
 * same list for one scene.
 */
#include "engine/text3d/TextMesh.h"

#include <algorithm>

#include "engine/assets/FieldCodec.h"
#include "engine/core/EnabledList.h"

namespace Engine {

namespace {
using Live = EnabledList<TextMesh>;
const bool kTextMeshRegistered = ComponentRegistry::Register<TextMesh>("TextMesh");
}  // namespace

const std::vector<TextMesh*>& TextMesh::Enabled(const Scene& scene) {
    return Live::In(scene);
}

void TextMesh::OnEnable() {
    Live::Add(*this);
}

void TextMesh::OnDisable() {
    Live::Remove(*this);
}

FieldList<TextMesh> TextMesh::Fields() {
    return FieldList<TextMesh>()
        .Add("_text", &TextMesh::_text)
        .Add("_color", &TextMesh::_color)
        .Add("_fontSize", &TextMesh::_fontSize)
        .Add("_characterSize", &TextMesh::_characterSize)
        .Add("_lineSpacing", &TextMesh::_lineSpacing)
        .Add("_anchor", &TextMesh::_anchor)
        .Add("_alignment", &TextMesh::_alignment);
}

int TextMesh::FontSize() const {
    // The limit is applied on reading, so the field keeps the number it was given: -5 stays stored
    // but reads as 0.
    return std::clamp(_fontSize, 0, MaxFontSize);
}

}  // namespace Engine
