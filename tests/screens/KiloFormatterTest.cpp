#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/json/Culture.h"
#include "screens/helpers/KiloFormatter.h"
#include "support/EngineFixture.h"

namespace {

using Game::Scripts::Helpers::KiloFormatter;

struct KiloCase {
    int64_t input;
    const char* text;
};

class KiloFormatterTest : public TestSupport::EngineFixture,
                          public testing::WithParamInterface<KiloCase> {};

TEST_P(KiloFormatterTest, CutsToOneDecimalAndWritesDotsForBothSeparators) {
    const KiloCase& c = GetParam();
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
                    KiloCase{-10000, "-10K"}));


}  // namespace
