#include <algorithm>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/collect/UiCollector.h"
#include "engine/core/Transform.h"
#include "engine/render/FrameCamera.h"
#include "engine/text3d/TextMesh.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "match/fighters/BotBehaviour.h"
#include "match/fighters/PlayerBehaviour.h"
#include "match/flow/GameFixture.h"
#include "screens/elements/MovingCoinAnimator.h"
#include "screens/models/GameContentTypes.h"
#include "screens/panels/InGamePanel.h"

namespace MatchTests {
namespace {

using Engine::Ui::Rect;
using Game::Scripts::Models::GameContentTypes;
using Game::Scripts::Views::Elements::MovingCoinAnimator;

// Phones and windows, upright and sideways, from the smallest the game supports
// to a large desktop window.
const std::vector<Engine::Resolution> kScreens = {
    {360, 640, true},  {540, 960, true},   {1080, 1920, true}, {1080, 2400, true},
    {1280, 720, true}, {1920, 1080, true}, {800, 800, true},
};

bool Overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.Max().x && b.min.x < a.Max().x && a.min.y < b.Max().y && b.min.y < a.Max().y;
}

bool Inside(const Rect& inner, const Rect& outer) {
    constexpr float kSlack = 0.5f;
    return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
           inner.Max().x <= outer.Max().x + kSlack && inner.Max().y <= outer.Max().y + kSlack;
}

std::string Describe(const Engine::Resolution& screen) {
    return std::to_string(screen.width) + "x" + std::to_string(screen.height);
}

class ScreenLayout : public GameFixture {
protected:
    void UseScreen(const Engine::Resolution& screen) { platform->SetScreen(screen, 400.0f); }
    // The first level won with the player's next blows, its result panel up.
    void WinToTheResultPanel() {
        Level()->Bot()->Health = 1;
        for (int turn = 0; turn < 3 && !Shown("ClaimButton"); ++turn) {
            PlayerTurn();
            RunUntil([&] { return Shown("ClaimButton"); }, 4.0);
        }
        ASSERT_TRUE(Shown("ClaimButton")) << GameErrors();
    }
    Rect ScreenRectOf(Engine::GameObject& object) {
        return Engine::Ui::Layout::ScreenRect(*object.GetRectTransform());
    }
    Rect ScreenRectOf(const std::string& name) {
        Engine::GameObject* object = Find(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? ScreenRectOf(*object) : Rect{};
    }
    Engine::GameObject& Child(const std::string& parent, const std::string& name) {
        Engine::GameObject* object = Find(parent);
        for (Engine::Transform* child : object->GetTransform().Children()) {
            if (child->GetGameObject().Name() == name) {
                return child->GetGameObject();
            }
        }
        throw std::runtime_error(parent + " has no " + name);
    }
    // Where a world point shows on the screen, in pixels from the bottom left.
    glm::vec2 OnScreen(glm::vec3 world, const Engine::Resolution& screen) {
        const Engine::Camera& camera = *Engine::Camera::Main();
        const Engine::Transform& eye = camera.GetTransform();
        const auto frame = Engine::Render::FrameCamera::From(
            {eye.Position(), eye.Rotation(), camera.FieldOfView()}, camera.NearClipPlane(),
            camera.FarClipPlane(),
            static_cast<float>(screen.width) / static_cast<float>(screen.height));
        const glm::vec4 clip = frame.projection * frame.view * glm::vec4{world, 1.0f};
        const glm::vec2 ndc = glm::vec2{clip} / clip.w;
        return (ndc * 0.5f + 0.5f) *
               glm::vec2{static_cast<float>(screen.width), static_cast<float>(screen.height)};
    }
    // The box a world text fills on the screen, wide enough for two digits.
    Rect ScreenBoxOf(const Engine::TextMesh& text, const Engine::Resolution& screen) {
        const Engine::Transform& at = text.GetTransform();
        const float line = text.CharacterSize();
        glm::vec2 low{std::numeric_limits<float>::max()};
        glm::vec2 high{std::numeric_limits<float>::lowest()};
        for (const glm::vec2 corner :
             {glm::vec2{-1, -1}, glm::vec2{-1, 1}, glm::vec2{1, -1}, glm::vec2{1, 1}}) {
            const glm::vec2 shown = OnScreen(
                at.TransformPoint({corner.x * line, corner.y * line * 0.5f, 0.0f}), screen);
            low = glm::min(low, shown);
            high = glm::max(high, shown);
        }
        return {low, high - low};
    }
};

class ScreenLayoutTest : public ScreenLayout {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartInTheFirstLevel());
        ASSERT_TRUE(RunUntil([&] { return ActivePanel() == GameContentTypes::InGamePanel; }, 2.0));
        RunFrames(2, Fps);
    }
};

class LoadingScreenTest : public ScreenLayout {};

// While the game starts, the loading panel hides the HUD: nothing drawn after its
// backdrop, which fills the screen, shows where the coin counter is.
TEST_F(LoadingScreenTest, TheLoadingPanelCoversTheCoinCounter) {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_EQ(ActivePanel(), GameContentTypes::LoadingPanel);
    const glm::vec4 backdrop =
        Find("LoadingPanel")->GetComponent<Engine::Ui::Image>()->EffectiveColor();
    for (const Engine::Resolution& screen : kScreens) {
        SCOPED_TRACE(Describe(screen));
        UseScreen(screen);
        const Rect whole{{0.0f, 0.0f},
                         {static_cast<float>(screen.width), static_cast<float>(screen.height)}};
        std::vector<Engine::Render::RenderFrame::UiDraw> draws;
        Engine::Render::UiCollector::Collect(scene(), {screen.width, screen.height}, draws);
        const auto covering = std::find_if(draws.begin(), draws.end(), [&](const auto& draw) {
            const auto* rect = std::get_if<Engine::Render::RenderFrame::UiRect>(&draw);
            return rect != nullptr && rect->color == backdrop && Inside(whole, rect->rect);
        });
        ASSERT_NE(covering, draws.end());
        const Rect coins = ScreenRectOf("CoinContainer");
        for (auto draw = std::next(covering); draw != draws.end(); ++draw) {
            std::visit(
                [&](const auto& shown) {
                    EXPECT_FALSE(Overlap(shown.rect, coins)) << "drawn over the loading panel";
                },
                *draw);
        }
    }
}

// The floating "-n" of either bar, over its whole rise, never covers the bars,
// their numbers, the LEVEL pill or the coin counter, and stays on the screen.
TEST_F(ScreenLayoutTest, FloatingDamageStaysClearOfTheHudOnEveryScreen) {
    auto* panel = dynamic_cast<Game::Scripts::Views::Panels::InGamePanel*>(
        BrixelNavigation::Nav::Panel()->ActivePanelView());
    ASSERT_NE(panel, nullptr);
    Engine::GameObject& playerAmount = Child("PlayerDamage", "Amount");
    Engine::GameObject& opponentAmount = Child("OpponentDamage", "Amount");
    for (const Engine::Resolution& screen : kScreens) {
        SCOPED_TRACE(Describe(screen));
        UseScreen(screen);
        panel->Damage(*Level()->Player(), 3);
        panel->Damage(*Level()->Bot(), 3);
        const Rect whole{{0.0f, 0.0f},
                         {static_cast<float>(screen.width), static_cast<float>(screen.height)}};
        for (double t = 0.0; t < 1.0; t += 1.0 / Fps) {
            for (Engine::GameObject* amount : {&playerAmount, &opponentAmount}) {
                if (!amount->GetComponent<Engine::Ui::Text>()->Enabled()) {
                    continue;
                }
                const Rect number = ScreenRectOf(*amount);
                EXPECT_TRUE(Inside(number, whole))
                    << amount->GetTransform().Parent()->GetGameObject().Name();
                for (const char* item :
                     {"LevelText", "PlayerHealthBar", "OpponentHealthBar", "CoinContainer"}) {
                    EXPECT_FALSE(Overlap(number, ScreenRectOf(item)))
                        << amount->GetTransform().Parent()->GetGameObject().Name() << " over "
                        << item << " at " << t << " s";
                }
            }
            RunFrames(1, Fps);
        }
    }
}

// While the move buttons wait for a tap, both fighters show whole, from head
// to feet, and no button covers any of them, upright or sideways.
TEST_F(ScreenLayoutTest, TheMoveButtonsLeaveBothFightersInView) {
    ASSERT_TRUE(RunUntil([&] { return !ShownMoveButtons().empty(); }, 3.0));
    for (const Engine::Resolution& screen : kScreens) {
        SCOPED_TRACE(Describe(screen));
        UseScreen(screen);
        RunFrames(2, Fps);
        const Rect whole{{0.0f, 0.0f},
                         {static_cast<float>(screen.width), static_cast<float>(screen.height)}};
        for (Game::Scripts::Behaviours::CharacterBehaviour* fighter :
             {static_cast<Game::Scripts::Behaviours::CharacterBehaviour*>(Level()->Player()),
              static_cast<Game::Scripts::Behaviours::CharacterBehaviour*>(Level()->Bot())}) {
            Engine::Transform& body = fighter->GetTransform();
            Engine::Transform* head = body.FindDescendant("Head");
            ASSERT_NE(head, nullptr);
            const glm::vec3 feet = body.Position();
            for (const glm::vec3 point :
                 {feet, (feet + head->Position()) * 0.5f, head->Position()}) {
                const glm::vec2 shown = OnScreen(point, screen);
                EXPECT_TRUE(whole.Contains(shown)) << fighter->GetGameObject().Name();
                for (auto* button : ShownMoveButtons()) {
                    EXPECT_FALSE(ScreenRectOf(button->GetGameObject()).Contains(shown))
                        << fighter->GetGameObject().Name() << " under a move button at " << shown.x
                        << ", " << shown.y;
                }
            }
        }
    }
}

// While the first gauge swings, its value stays on the screen, clear of the hand
// and the words that show where to tap and of the HUD, upright and sideways.
TEST_F(ScreenLayoutTest, TheTapHintLeavesTheGaugesValueInView) {
    ASSERT_TRUE(RunUntil([&] { return !ShownMoveButtons().empty(); }, 3.0));
    TapOn(ShownMoveButtons().front()->GetGameObject());
    ASSERT_TRUE(RunUntil([&] { return Shown("TapHint"); }, 2.0)) << GameErrors();
    const auto* value = Find("PowerBar")->GetComponentInChildren<Engine::TextMesh>();
    ASSERT_NE(value, nullptr);
    for (const Engine::Resolution& screen : kScreens) {
        SCOPED_TRACE(Describe(screen));
        UseScreen(screen);
        RunFrames(2, Fps);
        const Rect whole{{0.0f, 0.0f},
                         {static_cast<float>(screen.width), static_cast<float>(screen.height)}};
        const Rect number = ScreenBoxOf(*value, screen);
        EXPECT_TRUE(Inside(number, whole));
        for (const char* item : {"Hand", "Label"}) {
            EXPECT_FALSE(Overlap(number, ScreenRectOf(Child("TapHint", item)))) << item;
        }
        for (const char* item :
             {"LevelText", "PlayerHealthBar", "OpponentHealthBar", "CoinContainer"}) {
            EXPECT_FALSE(Overlap(number, ScreenRectOf(item))) << item;
        }
    }
}

// The result card, its title, score and button all fit on every screen, clear of
// the coin counter the coins fly to.
TEST_F(ScreenLayoutTest, TheResultPanelFitsEveryScreen) {
    ASSERT_NO_FATAL_FAILURE(WinToTheResultPanel());
    for (const Engine::Resolution& screen : kScreens) {
        SCOPED_TRACE(Describe(screen));
        UseScreen(screen);
        const Rect whole{{0.0f, 0.0f},
                         {static_cast<float>(screen.width), static_cast<float>(screen.height)}};
        const Rect card = ScreenRectOf("Card");
        EXPECT_TRUE(Inside(card, whole));
        for (const char* item : {"VictoryTitle", "ClaimButton", "ScoreText"}) {
            EXPECT_TRUE(Inside(ScreenRectOf(item), card)) << item;
        }
        EXPECT_FALSE(Overlap(card, ScreenRectOf("CoinContainer")));
        // Sideways and upright alike the card leaves most of the screen to the world.
        EXPECT_LT(card.size.x * card.size.y, 0.5f * whole.size.x * whole.size.y);
    }
}

// The coins burst sideways out of the score to a band beside the title and the
// digits, rise past them and turn to the counter, on every screen: none
// reaches the title on its way out of the score, and from the end of the last
// coin's spread until each lands, none covers either.
TEST_F(ScreenLayoutTest, TheCoinsFlyAroundTheTitleAndTheScoreOnEveryScreen) {
    ASSERT_NO_FATAL_FAILURE(WinToTheResultPanel());
    auto* coins = scene().FindObjectOfType<MovingCoinAnimator>();
    ASSERT_NE(coins, nullptr);
    for (const Engine::Resolution& screen : kScreens) {
        SCOPED_TRACE(Describe(screen));
        UseScreen(screen);
        RunFrames(1, Fps);
        const Rect clear = ScreenRectOf("CoinKeepClear");
        for (const char* text : {"VictoryTitle", "ScoreText"}) {
            EXPECT_TRUE(clear.Contains(ScreenRectOf(text).Center())) << text;
        }
        // The title holds the upper part of the area.
        const Rect title{{clear.min.x, clear.Center().y}, {clear.size.x, clear.size.y * 0.5f}};
        bool landed = false;
        coins->Move({}, [&] { landed = true; });
        // Frames in which each coin covered the title while spreading, or the area after.
        std::vector<int> overTitle(5, 0);
        std::vector<int> overArea(5, 0);
        const int spreadFrames = static_cast<int>(
            (MovingCoinAnimator::SpreadTime + 6 * MovingCoinAnimator::SpreadStagger) * Fps);
        for (int frame = 0; frame < spreadFrames + 90 && !landed; ++frame) {
            RunFrames(1, Fps);
            for (int i = 0; i < 5; ++i) {
                Engine::GameObject& coin = Child("MovingCoin", "Coin" + std::to_string(i));
                if (!coin.ActiveSelf()) {
                    continue;
                }
                const Rect at = ScreenRectOf(coin);
                overTitle[i] += Overlap(at, title) ? 1 : 0;
                overArea[i] += frame >= spreadFrames && Overlap(at, clear) ? 1 : 0;
            }
        }
        EXPECT_TRUE(landed);
        EXPECT_EQ(overTitle, std::vector<int>(5, 0)) << "frames a coin covered the title";
        EXPECT_EQ(overArea, std::vector<int>(5, 0)) << "frames a coin covered the title or score";
    }
}

}  // namespace
}  // namespace MatchTests
