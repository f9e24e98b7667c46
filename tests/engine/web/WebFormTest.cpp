/*
 * Pins the exact percent-encoded text a form produces, for one component and for whole fields
 * joined in insertion order.
 */
#include "engine/web/WebForm.h"

#include <gtest/gtest.h>

namespace {

using Engine::WebForm;

TEST(WebFormTest, EscapesEverythingOutsideTheUnreservedSet) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    // Escaping works byte by byte, so the two UTF-8 bytes C3 BC give %C3%BC; the explicit length
    // keeps the NUL in the string.
    const Case cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"a+b", "a%2Bb"},
        {"&=?/%#", "%26%3D%3F%2F%25%23"},
        {"\xC3\xBC", "%C3%BC"},
        {std::string("\0\n", 2), "%00%0A"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WebForm::EscapeComponent(c.text), c.escaped) << c.text;
    }
}

TEST(WebFormTest, EncodesFieldsInOrderKeepingRepeatsAndEmptyValues) {
    WebForm form;
    form.AddField("b", "2");
    form.AddField("a", "");
    form.AddField("b", "x y");
    EXPECT_EQ(form.Encode(), "b=2&a=&b=x%20y");
    EXPECT_EQ(WebForm().Encode(), "");
}

}  // namespace
