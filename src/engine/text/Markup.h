#pragma once

#include <string>
#include <string_view>

namespace Engine {

// Labels take the markup that texts from data and from the backend carry
// ("<b>", "<i>", "<color=#02CE55>", "<size=40>" and their closing tags): the
// tags do not show. Only those tags, whole, count; any other '<' is text.
// Bold, italic, colour and size themselves are not drawn: the label's own style holds.
class Markup {
public:
    static std::u32string Strip(std::u32string_view text);
};

}  // namespace Engine
