/*
 * Checks how JSON values and plain numbers turn into text and back under a culture's separators.
 * JsonText::ToText is run over a table of parsed values, then once more under a German culture to
 * show that it reads the current one. The Culture tests call the formatting and parsing methods
 * directly, and the last one covers the process-wide current culture and its reset.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/StaticState.h"
#include "engine/json/Culture.h"
#include "engine/json/JsonText.h"
#include "support/CaseNames.h"

using Engine::Culture;
using Engine::Json;
using Engine::JsonText;

namespace {

// The input is JSON source, so a string case carries its own quotes inside the raw literal while
// the expected text has none.
struct TextCase {
    const char* json;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// TextCase.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.json;
}

class JsonToText : public testing::TestWithParam<TextCase> {};

TEST_P(JsonToText, ConvertsParsedValues) {
    EXPECT_EQ(JsonText::ToText(Json::parse(GetParam().json)), GetParam().text);
}

// Reals change form at both ends: 0.0001 stays plain but 0.00001 becomes 1E-05, and fifteen digits
// stay plain but 1e15 becomes 1E+15. Integers never take an exponent, as the twenty-digit case
// shows.
INSTANTIATE_TEST_SUITE_P(
    Values, JsonToText,
    testing::Values(
        TextCase{R"("plain")", "plain"}, TextCase{R"("")", ""},
        TextCase{R"("{\"a\":1}")", R"({"a":1})"}, TextCase{"0", "0"}, TextCase{"-42", "-42"},
        TextCase{"18446744073709551615", "18446744073709551615"}, TextCase{"1.4", "1.4"},
        TextCase{"2.0", "2"}, TextCase{"-0.5", "-0.5"}, TextCase{"0.1", "0.1"},
        TextCase{"0.0001", "0.0001"}, TextCase{"0.00001", "1E-05"},
        TextCase{"123456789012345.0", "123456789012345"}, TextCase{"1e15", "1E+15"},
        TextCase{"1e21", "1E+21"}, TextCase{"1.7976931348623157e308", "1.7976931348623157E+308"},
        TextCase{"0.30000000000000004", "0.30000000000000004"}, TextCase{"true", "True"},
        TextCase{"false", "False"}, TextCase{"null", ""},
        TextCase{R"({"b":2,"a":[1,"x"]})", R"({"b":2,"a":[1,"x"]})"}, TextCase{"[]", "[]"}),
    TestSupport::NamedBy([](const TextCase& c) { return c.json; }));

TEST(JsonText, RealNumbersFollowTheCurrentCulture) {
    Culture::SetCurrent(Culture("de-DE", ",", "."));
    EXPECT_EQ(JsonText::ToText(Json(1.5)), "1,5");
    EXPECT_EQ(JsonText::ToText(Json(3)), "3");
}

TEST(Culture, FormatsInTheGeneralAndGroupedForms) {
    const Culture& invariant = Culture::Invariant();
    EXPECT_EQ(invariant.FormatFloat(1.4f), "1.4");
    EXPECT_EQ(invariant.FormatFloat(1234567.0f), "1234567");
    // 1e7f takes an exponent and the larger 12345678.0f does not: the first has one significant
    // digit, the second needs all eight.
    EXPECT_EQ(invariant.FormatFloat(1e7f), "1E+07");
    EXPECT_EQ(invariant.FormatFloat(12345678.0f), "12345678");
    EXPECT_EQ(invariant.FormatFloat(0.1f), "0.1");
    EXPECT_EQ(invariant.FormatDouble(-0.0), "-0");
    EXPECT_EQ(invariant.FormatDouble(1.0 / 0.0), "Infinity");
    EXPECT_EQ(invariant.FormatInt(-1990), "-1990");
    EXPECT_EQ(invariant.FormatGrouped(-1234567), "-1,234,567");
    EXPECT_EQ(invariant.FormatGrouped(999), "999");
    const Culture german("de-DE", ",", ".");
    EXPECT_EQ(german.FormatGrouped(1990), "1.990");
    EXPECT_EQ(german.FormatDouble(0.00001), "1E-05");
    EXPECT_EQ(german.FormatDouble(12.25), "12,25");
}

TEST(Culture, ParsesNumbersAndBooleans) {
    const Culture& invariant = Culture::Invariant();
    EXPECT_EQ(invariant.ParseFloat("1.10"), 1.1f);
    EXPECT_EQ(invariant.ParseFloat(" -2.5e3 "), -2500.0f);
    EXPECT_EQ(invariant.ParseDouble("1,234.5"), 1234.5);
    EXPECT_EQ(invariant.ParseDouble("+.5"), 0.5);
    // Group separators are dropped without checking that they mark off three digits, so this is
    // fifteen, not one and a half.
    EXPECT_EQ(invariant.ParseDouble("1,5"), 15.0);
    EXPECT_FALSE(invariant.ParseDouble("1.2.3"));
    EXPECT_FALSE(invariant.ParseDouble("inf"));
    EXPECT_FALSE(invariant.ParseDouble(""));
    EXPECT_FALSE(invariant.ParseDouble("+-1"));
    EXPECT_EQ(Culture("de-DE", ",", ".").ParseDouble("1.234,5"), 1234.5);

    EXPECT_EQ(invariant.ParseInt(" 42 "), 42);
    EXPECT_EQ(invariant.ParseInt("+7"), 7);
    // The smallest 32-bit value fits; 2147483648 is one past the largest and is refused, not
    // wrapped.
    EXPECT_EQ(invariant.ParseInt("-2147483648"), INT32_MIN);
    EXPECT_FALSE(invariant.ParseInt("2147483648"));
    EXPECT_FALSE(invariant.ParseInt("1.0"));
    EXPECT_FALSE(invariant.ParseInt("+-1"));
    EXPECT_EQ(invariant.ParseInt64("1766448000000"), 1766448000000);

    EXPECT_EQ(Culture::ParseBool(" TRUE "), true);
    EXPECT_EQ(Culture::ParseBool("False"), false);
    EXPECT_FALSE(Culture::ParseBool("1"));
    EXPECT_FALSE(Culture::ParseBool("truee"));
}

TEST(Culture, CurrentIsInvariantUntilSetAndAfterReset) {
    EXPECT_EQ(Culture::Current().DecimalSeparator(), ".");
    Culture::SetCurrent(Culture("fr-FR", ",", " "));
    EXPECT_EQ(Culture::Current().Name(), "fr-FR");
    // The French culture groups with a space, so the comma below shows the reset took effect.
    Engine::StaticState::ResetAll();
    EXPECT_EQ(Culture::Current().Name(), "");
    EXPECT_EQ(Culture::Current().GroupSeparator(), ",");
}

}  // namespace
