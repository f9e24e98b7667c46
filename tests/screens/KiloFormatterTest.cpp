#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/json/Culture.h"
#include "screens/helpers/KiloFormatter.h"
#include "support/CaseNames.h"

namespace {

using Game::Scripts::Helpers::KiloFormatter;

struct KiloCase {
    int64_t input;
    const char* text;
};

class KiloFormatterTest : public testing::TestWithParam<KiloCase> {};

TEST_P(KiloFormatterTest, CutsToOneDecimalAndWritesDotsForBothSeparators) {
    const KiloCase& c = GetParam();
    // A value such as 999999999999 does not fit an int, and the cast would change it, so it goes
    // through the int64_t call alone.
    if (c.input >= std::numeric_limits<int>::min() && c.input <= std::numeric_limits<int>::max()) {
        EXPECT_EQ(KiloFormatter::KiloFormat(static_cast<int>(c.input)), c.text);
    }
    EXPECT_EQ(KiloFormatter::KiloFormat(c.input), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, KiloFormatterTest,
    testing::Values(KiloCase{9999, "9.999"}, KiloCase{10000, "10K"}, KiloCase{12399, "12.3K"},
                    KiloCase{999999, "999.9K"}, KiloCase{1000000, "1M"}, KiloCase{1990, "1.990"},
                    KiloCase{-12345, "-12.3K"}, KiloCase{-5000, "-5.000"}, KiloCase{0, "0"},
                    KiloCase{150, "150"}, KiloCase{-9999, "-9.999"}, KiloCase{1999999999, "1.9B"},
                    KiloCase{-10000, "-10K"}, KiloCase{999999999999LL, "999.9B"},
                    KiloCase{1000000000000LL, "1T"}, KiloCase{1234567890123456LL, "1234.5T"}),
    TestSupport::NamedBy([](const KiloCase& c) {
        return (c.input < 0 ? "minus " : "") + std::to_string(c.input < 0 ? -c.input : c.input);
    }));

TEST(KiloFormatterLimitsTest, TheSmallestValuesHaveAText) {
    EXPECT_EQ(KiloFormatter::KiloFormat(std::numeric_limits<int>::min()), "-2.1B");
    // Dividing by 10^12 gives -9223372.03; the decimal cut to 0 is left out, and the whole part
    // grows because T is the largest unit.
    EXPECT_EQ(KiloFormatter::KiloFormat(std::numeric_limits<int64_t>::min()), "-9223372T");
    // An int never reaches "T": the largest one stays in billions.
    EXPECT_EQ(KiloFormatter::KiloFormat(std::numeric_limits<int>::max()), "2.1B");
}

TEST(KiloFormatterCultureTest, ADecimalCommaCultureAlsoComesOutWithDots) {
    Engine::Culture::SetCurrent(Engine::Culture("de-DE", ",", "."));
    EXPECT_EQ(KiloFormatter::KiloFormat(12399), "12.3K");
    EXPECT_EQ(KiloFormatter::KiloFormat(9999), "9.999");
    // The group separator here is a space and stays one, while the decimal comma still turns into
    // a dot.
    Engine::Culture::SetCurrent(Engine::Culture("fr-FR", ",", " "));
    EXPECT_EQ(KiloFormatter::KiloFormat(1990), "1 990");
    EXPECT_EQ(KiloFormatter::KiloFormat(25500), "25.5K");
}

}  // namespace
