/*
 * Checks the colour helpers: replacing the alpha of a colour, and tweening a text's colour through
 * the keys of a gradient. The tween cases put a TextMesh into the fixture's scene, start the
 * sequence and advance simulated time, comparing the colour at chosen moments within a small
 * tolerance.
 */
#include <gtest/gtest.h>

#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/particles/Gradient.h"
#include "engine/text3d/TextMesh.h"
#include "screens/helpers/ColorExtensions.h"
#include "support/EngineFixture.h"

namespace {

using Game::Scripts::Helpers::ColorExtensions;

class ColorExtensionsTest : public TestSupport::EngineFixture {};

void ExpectColor(const glm::vec4& actual, const glm::vec4& expected) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 0.02f) << "channel " << i;
    }
}

TEST_F(ColorExtensionsTest, AlphaReplacesOnlyTheAlpha) {
    ExpectColor(ColorExtensions::Alpha({0.2f, 0.4f, 0.6f, 1.0f}, 0.0f), {0.2f, 0.4f, 0.6f, 0.0f});
}

TEST_F(ColorExtensionsTest, AGradientColoursTheTextKeyByKeyOverTheDuration) {
    auto& text = scene().CreateGameObject("Score").AddComponent<Engine::TextMesh>();
    const glm::vec4 red{1, 0, 0, 1};
    const glm::vec4 green{0, 1, 0, 1};
    const glm::vec4 blue{0, 0, 1, 1};
    Engine::Gradient gradient({{red, 0.0f}, {green, 0.25f}, {blue, 1.0f}});

    Engine::SequenceHandle sequence = ColorExtensions::DOGradientColor(text, gradient, 2.0f);
    ExpectColor(text.Color(), red);  // the first key, at once
    EXPECT_FLOAT_EQ(sequence.Duration(), 2.0f);
    // The green key sits at 0.25 of 2 seconds, so it is reached after 0.5 seconds.
    RunFor(0.5);
    ExpectColor(text.Color(), green);
    // This makes 2.05 seconds in all, just past the end, so the sequence has finished.
    RunFor(1.55);
    ExpectColor(text.Color(), blue);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(ColorExtensionsTest, AFirstKeyAfterTheStartIsTweenedToo) {
    auto& text = scene().CreateGameObject("Score").AddComponent<Engine::TextMesh>();
    text.SetColor({1, 1, 1, 1});
    Engine::Gradient gradient({{{0, 0, 0, 1}, 0.5f}, {{1, 0, 0, 1}, 1.0f}});
    ColorExtensions::DOGradientColor(text, gradient, 1.0f);
    // No key sits at the start, so the text keeps its own white and fades from there to the first
    // key.
    ExpectColor(text.Color(), {1, 1, 1, 1});
    RunFor(0.25);  // halfway to the first key
    ExpectColor(text.Color(), {0.5f, 0.5f, 0.5f, 1});
    RunFor(0.8);
    ExpectColor(text.Color(), {1, 0, 0, 1});
}

}  // namespace
