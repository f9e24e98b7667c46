// Every label of every screen the game shows (panels, popups, overlays, the HUD
// and the hints) keeps its lines inside its rectangle, upright and sideways,
// holding the longest text the game writes into it: laid out headless, by the
// collector, as the frames the renderer gets.
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/collect/UiCollector.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "match/flow/GameFixture.h"
#include "navigation/Nav.h"
#include "navigation/OverlayManager.h"
#include "screens/elements/SuccessWordsElement.h"

namespace MatchTests {
namespace {

using Engine::Ui::Rect;

// An upright phone and a sideways window.
const std::vector<glm::ivec2> kLabelScreens = {{540, 960}, {1280, 720}};

std::string PathOf(const Engine::GameObject& object) {
    const Engine::Transform* parent = object.GetTransform().Parent();
    return parent ? PathOf(parent->GetGameObject()) + "/" + object.Name() : object.Name();
}

// Under every canvas, shown or not: the screens the game has not opened yet too.
void AddLabels(const Engine::Transform& element, std::set<Engine::Ui::Text*>& out) {
    for (Engine::Ui::Text* text : element.GetGameObject().GetComponents<Engine::Ui::Text>()) {
        out.insert(text);
    }
    for (const Engine::Transform* child : element.Children()) {
        AddLabels(*child, out);
    }
}

class LabelFitTest : public GameFixture {
protected:
    std::set<Engine::Ui::Text*> EveryLabel() {
        std::set<Engine::Ui::Text*> labels;
        for (Engine::Ui::Canvas* canvas : scene().FindObjectsOfType<Engine::Ui::Canvas>()) {
            AddLabels(canvas->GetTransform(), labels);
        }
        return labels;
    }

    // The longest texts the game writes into the labels it fills, by the label's
    // object name (the file's own text stands for the rest).
    std::map<std::string, std::vector<std::string>> Longest() {
        const auto* words =
            scene().FindObjectOfType<Game::Scripts::Views::Elements::SuccessWordsElement>(true);
        EXPECT_NE(words, nullptr);
        return {
            // A thousand levels won.
            {"LevelText", {"LEVEL 999"}},
            // Health and damage: three digits, above any level's health.
            {"HealthAmount", {"999"}},
            {"Amount", {"-999"}},
            // The score counts down from at most 199.
            {"ScoreText", {"199"}},
            // The most coins the stat store holds.
            {"CurrencyText", {std::to_string(std::numeric_limits<int32_t>::max())}},
            {"SuccessWord", words ? words->SuccessWords() : std::vector<std::string>{}},
        };
    }
};

TEST_F(LabelFitTest, NoLabelOfAnyScreenLeavesItsRectangle) {
    ASSERT_NO_FATAL_FAILURE(StartInTheFirstLevel());
    ASSERT_TRUE(RunUntil([&] { return !ShownMoveButtons().empty(); }, 4.0)) << GameErrors();
    // The consent overlay writes its texts (remote settings, or their defaults) as it opens.
    ASSERT_NE(BrixelNavigation::Nav::Overlay()->Open("IDFAAuthorizationOverlay"), nullptr);

    const std::set<Engine::Ui::Text*> labels = EveryLabel();
    std::set<std::string> paths;
    for (const Engine::Ui::Text* label : labels) {
        paths.insert(PathOf(label->GetGameObject()));
    }
    // One label of each screen, so that none is left out unseen.
    for (const char* path :
         {"HintCanvas/TapHint/Label", "PanelManager/LoadingPanel/LoadingText",
          "PanelManager/InGamePanel/LevelText", "PanelManager/GameOverPanel/ScoreText",
          "CoinCanvas/CoinContainer/CurrencyText",
          "PopupManager/Popups/UpdateRequiredPopup/UpdateMessage",
          "OverlayManager/Overlays/IDFAAuthorizationOverlay/IdfaHeader",
          "OverlayManager/Overlays/NoInternetOverlay/NoInternetText",
          "OverlayManager/Overlays/LoadingOverlay/LoadingOverlayText"}) {
        EXPECT_EQ(paths.count(path), 1u) << path;
    }
    const auto longest = Longest();
    for (Engine::Ui::Text* label : labels) {
        const std::string path = PathOf(label->GetGameObject());
        std::vector<std::string> texts = {label->GetText()};
        if (const auto it = longest.find(label->GetGameObject().Name()); it != longest.end()) {
            texts = it->second;
        }
        // A label that waits faded out is checked as it shows.
        glm::vec4 color = label->Color();
        color.a = 1.0f;
        label->SetColor(color);
        for (const std::string& text : texts) {
            label->SetText(text);
            for (const glm::ivec2 screen : kLabelScreens) {
                SCOPED_TRACE(path + " \"" + text + "\" at " + std::to_string(screen.x) + "x" +
                             std::to_string(screen.y));
                const auto frame =
                    Engine::Ui::Layout::Of(*label->GetGameObject().GetRectTransform(), screen);
                const auto drawn = Engine::Render::UiCollector::Label(*label, frame);
                ASSERT_TRUE(drawn.has_value()) << "the label draws nothing";
                ASSERT_FALSE(drawn->glyphs.glyphs.empty());
                const Rect& box = drawn->glyphs.box;
                const Rect& rect = drawn->rect;
                constexpr float kSlack = 0.5f;
                EXPECT_TRUE(box.min.x >= rect.min.x - kSlack && box.min.y >= rect.min.y - kSlack &&
                            box.Max().x <= rect.Max().x + kSlack &&
                            box.Max().y <= rect.Max().y + kSlack)
                    << "lines " << box.min.x << ".." << box.Max().x << " x " << box.min.y << ".."
                    << box.Max().y << " in " << rect.min.x << ".." << rect.Max().x << " x "
                    << rect.min.y << ".." << rect.Max().y;
            }
        }
    }
}

}  // namespace
}  // namespace MatchTests
