/*
 * Loads text labels from assets, reads back the properties a renderer needs, and checks the
 * setters and the refusal of a bad enum name. Asset paths resolve in the data directory beside
 * this source.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/text3d/TextMesh.h"
#include "support/EngineFixture.h"

namespace {

using Engine::TextMesh;

class TextMeshTest : public TestSupport::EngineFixture {
protected:
    TextMeshTest() {
        Engine::Assets::SetRoot(
            std::filesystem::path(__FILE__).parent_path() /
            "data");
    }
};

TEST_F(TextMeshTest, AGaugeLabelLoadsWithWhatTheRendererReads) {
    Engine::GameObject* gauge = Engine::Assets::Instantiate("UI/Gauge");
    ASSERT_NE(gauge, nullptr);
    // Looks through the children as well, so the label need not sit on the root object.
    auto* label = gauge->GetComponentInChildren<TextMesh>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Text(), "100");
    EXPECT_EQ(label->Color(), glm::vec4(1.0f, 0xCC / 255.0f, 0.0f, 1.0f));
    EXPECT_EQ(label->FontSize(), 64);
    EXPECT_FLOAT_EQ(label->CharacterSize(), 0.1f);
    EXPECT_FLOAT_EQ(label->LineSpacing(), 1.2f);
    EXPECT_EQ(label->GetAnchor(), TextMesh::Anchor::LowerCenter);
    EXPECT_EQ(label->GetAlignment(), TextMesh::Alignment::Right);

    label->SetText("87");
    label->SetColor({1, 0, 0, 1});
    EXPECT_EQ(label->Text(), "87");
    // Sizes are clamped at both ends and not refused: 100000 becomes MaxFontSize, and -3 becomes
    // 0.
    label->SetFontSize(100000);
    EXPECT_EQ(label->FontSize(), TextMesh::MaxFontSize);
    label->SetFontSize(-3);
    EXPECT_EQ(label->FontSize(), 0);
}

TEST_F(TextMeshTest, AnUnknownAnchorIsRefused) {
    // One unknown name refuses the whole object, and the error lists the accepted names.
    EXPECT_EQ(Engine::Assets::Instantiate("UI/BadAnchor"), nullptr);
    EXPECT_TRUE(logs.Contains(Engine::LogChannel::Error,
                              "field \"_anchor\": expected one of UpperLeft, UpperCenter"));
}

}  // namespace
