/*
 * Instantiates asset files that each hold one broken field and checks that loading refuses them
 * whole: a null result, a single error in the log and none of the named objects left in the scene.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/log/LogChannel.h"
#include "match/support/MatchFixture.h"
#include "support/CaseNames.h"

namespace MatchTests {
namespace {

struct BadFile {
    const char* path;
    // A substring of the expected error, so the wording around it may change without breaking the
    // case.
    const char* fragment;
};

class BadMatchDataTest : public MatchFixture, public testing::WithParamInterface<BadFile> {};

// The match's components read from files: a slip in a file is one clear line
// and nothing in the scene.
TEST_P(BadMatchDataTest, IsRefusedWithOneLine) {
    EXPECT_EQ(Engine::Assets::Instantiate(GetParam().path), nullptr);
    const auto errors = logs.Texts(Engine::LogChannel::Error);
    // This has to be an assert: the next line reads errors[0], which does not exist when nothing
    // was logged.
    ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
    EXPECT_NE(errors[0].find(GetParam().fragment), std::string::npos) << errors[0];
    EXPECT_EQ(scene().Find("Tutorials"), nullptr);
    EXPECT_EQ(scene().Find("Catcher"), nullptr);
    EXPECT_EQ(scene().Find("PowerBar"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, BadMatchDataTest,
                         testing::Values(BadFile{"Bad/UnknownTutorialType", "_tutorialDictionary"},
                                         BadFile{"Bad/RepeatedTutorialType", "a key is repeated"},
                                         BadFile{"Bad/UnknownInputType", "InputType"},
                                         BadFile{"Bad/GaugeWithTextAsSpeed", "_moveSpeed"}),
                         TestSupport::NamedBy([](const BadFile& file) { return file.path; }));

}  // namespace
}  // namespace MatchTests
