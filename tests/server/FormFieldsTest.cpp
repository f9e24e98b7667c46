/*
 * Checks how a url-encoded body is split into named fields and how the typed getters read them.
 * Parse refuses the whole body for a broken escape or a repeated name. The getters judge a field
 * when it is asked for, so one form can hold good and bad values side by side. Both stages report
 * a refusal as ApiError.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ApiError.h"
#include "FormFields.h"

namespace {

using GmServer::ApiError;
using GmServer::FormFields;

TEST(FormFields, DecodesUrlEncoding) {
    // The empty piece between the two ampersands is passed over, and a name without an equals sign
    // reads as empty text.
    const FormFields form =
        FormFields::Parse("name=a+b%2Bc%26d%3D&empty=&bare&&json=%5B%7B%22k%22%3A1%7D%5D");
    EXPECT_EQ(form.Text("name"), "a b+c&d=");
    EXPECT_EQ(form.Text("empty"), "");
    EXPECT_EQ(form.Text("bare"), "");
    EXPECT_EQ(form.Text("json"), R"([{"k":1}])");
    EXPECT_FALSE(form.OptionalText("empty"));
    EXPECT_FALSE(form.Has("missing"));
}

TEST(FormFields, RefusesAmbiguousForms) {
    // In the last body %61 decodes to a, so names must be compared after decoding to find the
    // repeat.
    for (const char* body : {"a=%", "a=%4", "a=%G1", "a=1&a=2", "a=1&%61=2"}) {
        EXPECT_THROW(FormFields::Parse(body), ApiError) << body;
    }
}

TEST(FormFields, ReadsTypedValuesStrictly) {
    // The value of over is one above the int64_t maximum and must not wrap.
    const FormFields form = FormFields::Parse(
        "int=-42&big=9223372036854775807&over=9223372036854775808&plus=%2B1&space=1+&hex=0x1&"
        "empty=&one=1&zero=0&two=2&dec=1.4&negdec=-0.99&comma=1%2C4&dot=1.&lead=.5&exp=1e5");
    constexpr auto Min = std::numeric_limits<std::int64_t>::min();
    constexpr auto Max = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(form.Integer("int", -100, 100), -42);
    EXPECT_EQ(form.Integer("big", 0, Max), Max);
    EXPECT_THROW(form.Integer("int", 0, 100), ApiError);
    for (const char* name : {"over", "plus", "space", "hex", "empty", "missing"}) {
        EXPECT_THROW(form.Integer(name, Min, Max), ApiError) << name;
    }
    EXPECT_TRUE(form.Flag("one"));
    EXPECT_FALSE(form.Flag("zero"));
    EXPECT_THROW(form.Flag("two"), ApiError);
    EXPECT_EQ(form.Decimal("dec"), "1.4");
    EXPECT_EQ(form.Decimal("negdec"), "-0.99");
    EXPECT_EQ(form.Decimal("int"), "-42");
    for (const char* name : {"comma", "dot", "lead", "exp", "empty"}) {
        EXPECT_THROW(form.Decimal(name), ApiError) << name;
    }
    EXPECT_THROW(form.NonEmptyText("empty"), ApiError);
}

}  // namespace
