#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/random/Random.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "navigation/Nav.h"
#include "navigation/PanelManager.h"
#include "screens/elements/ActionBar.h"
#include "screens/elements/HealthBar.h"
#include "screens/elements/SkillButton.h"
#include "screens/elements/SuccessWordsElement.h"
#include "screens/models/IFighter.h"
#include "screens/models/SkillDataObject.h"
#include "screens/panels/InGamePanel.h"
#include "support/CaseNames.h"
#include "support/ScreensFixture.h"

namespace {

using BrixelNavigation::Nav;
using Game::Scripts::Models::SkillDataObject;
using Game::Scripts::Models::SkillType;
using Game::Scripts::Views::Elements::ActionBar;
using Game::Scripts::Views::Elements::HealthBar;
using Game::Scripts::Views::Elements::SkillButton;
using Game::Scripts::Views::Elements::SuccessWordsElement;
using Game::Scripts::Views::Panels::InGamePanel;

// The expected button backgrounds, from left to right.
constexpr const char* kRed = "Sprites/UI/SkillButtonRed.png";
constexpr const char* kOrange = "Sprites/UI/SkillButtonOrange.png";
constexpr const char* kPurple = "Sprites/UI/SkillButtonPurple.png";
constexpr const char* kBar = "PanelManager/InGamePanel/ActionBar";
constexpr const char* kBarContent = "PanelManager/InGamePanel/ActionBar/Content";

// Stands in for a real fighter. The panel needs only this flag to decide which side's health bar
// and damage text a hit goes to.
class Fighter : public Game::Scripts::Behaviours::IFighter {
public:
    explicit Fighter(bool isPlayer) : _isPlayer(isPlayer) {}
    bool IsPlayerFighter() const override { return _isPlayer; }

private:
    bool _isPlayer;
};

// Gives every move the purple sprite, so red and orange on the first two buttons can only come
// from the bar's own colouring by position. The icon path is built from the type's number, so
// different types get different icons.
std::vector<SkillDataObject> Moves(std::vector<SkillType> types) {
    std::vector<SkillDataObject> moves;
    for (SkillType type : types) {
        SkillDataObject move;
        move.Type = type;
        move.Icon = "Sprites/Skills/Icon" + std::to_string(static_cast<int>(type)) + ".png";
        move.ActiveSprite = kPurple;
        moves.push_back(move);
    }
    return moves;
}

// Seven different moves, enough to fill three buttons with one left out. The child counts further
// down depend on this number.
std::vector<SkillDataObject> AllMoves() {
    return Moves({SkillType::SpinMaster, SkillType::Capoeira, SkillType::PunchMachine,
                  SkillType::FlyingChick, SkillType::BillBong, SkillType::Chokeslam,
                  SkillType::LastRide});
}

class InGamePanelTest : public ScreensTestSupport::ScreensFixture {
protected:
    // Loads the scene itself, so a test that needs stored settings has to write them before
    // calling this. The frame at the end lets the opened panel run once before it is used.
    InGamePanel& OpenPanel() {
        LoadScreens();
        auto* panel = dynamic_cast<InGamePanel*>(Nav::Panel()->Open("InGamePanel"));
        EXPECT_NE(panel, nullptr);
        RunFrames(1);
        return *panel;
    }

    // The shown buttons in their order under the bar.
    std::vector<SkillButton*> ShownButtons() {
        std::vector<SkillButton*> shown;
        for (Engine::Transform* child : Object(kBarContent)->GetTransform().Children()) {
            Engine::GameObject& object = child->GetGameObject();
            // Moves that were not chosen stay in the bar as inactive buttons, and destroyed ones
            // remain children until the frame ends; neither counts as shown.
            if (object.ActiveSelf() && !object.IsDestroyPending()) {
                shown.push_back(object.GetComponent<SkillButton>());
            }
        }
        return shown;
    }

    // Keeps the order of the buttons, so comparing the result with a list checks position and
    // colour together.
    static std::vector<std::string> Backgrounds(const std::vector<SkillButton*>& buttons) {
        std::vector<std::string> sprites;
        for (SkillButton* button : buttons) {
            sprites.push_back(button->GetGameObject().GetComponent<Engine::Ui::Image>()->Sprite());
        }
        return sprites;
    }
};

TEST_F(InGamePanelTest, TheLevelTextNamesThePlayersLevel) {
    Engine::Settings::SetInt("PlayerLevel", 12);  // as a former launch stored it
    OpenPanel();
    EXPECT_EQ(Get<Engine::Ui::Text>("PanelManager/InGamePanel/LevelText").GetText(), "LEVEL 12");
}

TEST_F(InGamePanelTest, ThreeButtonsAreShownRedOrangePurpleInTheirOrderAndNeverTheLastMove) {
    InGamePanel& panel = OpenPanel();
    panel.InitializeActionBar(AllMoves());
    // Setting the bar up does not show it; that takes an activation.
    EXPECT_FALSE(Shown(kBar));
    Engine::Random::Seed(7);
    std::optional<SkillType> last;
    // Forty turns give the random choice room to go wrong. The slot that supplies the next
    // exclusion is turn % 3, so the first, second and third button take turns at being the last
    // move.
    for (int turn = 0; turn < 40; ++turn) {
        panel.ActionBarActivate(last);
        ASSERT_TRUE(Shown(kBar));
        std::vector<SkillButton*> shown = ShownButtons();
        // Stops the test when the count is wrong, because the checks below index three buttons.
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(Backgrounds(shown), (std::vector<std::string>{kRed, kOrange, kPurple}));
        // Lined up in the frame they are shown in, not stacked until the next one.
        EXPECT_LT(shown[0]->GetGameObject().GetRectTransform()->AnchoredPosition().x,
                  shown[1]->GetGameObject().GetRectTransform()->AnchoredPosition().x);
        EXPECT_LT(shown[1]->GetGameObject().GetRectTransform()->AnchoredPosition().x,
                  shown[2]->GetGameObject().GetRectTransform()->AnchoredPosition().x);
        // A set drops duplicates, so a size of three proves that no move is offered twice.
        std::set<SkillType> types;
        for (SkillButton* button : shown) {
            types.insert(button->SkillType());
        }
        EXPECT_EQ(types.size(), 3u);
        if (last) {
            EXPECT_EQ(types.count(*last), 0u) << "turn " << turn;
        }
        // The next turn leaves out a move that is shown now.
        last = shown[static_cast<size_t>(turn % 3)]->SkillType();
    }
}

TEST_F(InGamePanelTest, ATapOnAMoveReportsItOnceAndHidesTheBar) {
    InGamePanel& panel = OpenPanel();
    panel.InitializeActionBar(AllMoves());
    std::vector<SkillType> selected;
    ActionBar::SkillTypeSelected.Add([&](SkillType type) { selected.push_back(type); });
    panel.ActionBarActivate(std::nullopt);
    RunFrames(1);  // the row lays the shown buttons out
    std::vector<SkillButton*> shown = ShownButtons();
    ASSERT_EQ(shown.size(), 3u);
    // The rect stays usable after the bar is hidden, which allows the second tap at the same
    // button.
    Engine::RectTransform& second = *shown[1]->GetGameObject().GetRectTransform();

    TestSupport::Tap(second);
    EXPECT_EQ(selected, (std::vector<SkillType>{shown[1]->SkillType()}));
    EXPECT_FALSE(Shown(kBar));
    // The bar is already hidden, so this tap must not reach the button and report another move.
    TestSupport::Tap(second);
    EXPECT_EQ(selected.size(), 1u);
}

// One case for a bar with too few moves: what it gets, what is left out, and the colours expected
// from left to right. The name labels the case in the test's name and in failure output.
struct FewMovesCase {
    const char* name;
    std::vector<SkillType> moves;
    std::optional<SkillType> excluded;
    std::vector<std::string> backgrounds;
};

// The test framework finds this by overload and prints the case's name instead of its raw bytes.
void PrintTo(const FewMovesCase& c, std::ostream* os) {
    *os << c.name;
}

class FewMovesTest : public InGamePanelTest, public testing::WithParamInterface<FewMovesCase> {};

TEST_P(FewMovesTest, FewerThanThreeEligibleMovesShowsTheEligibleOnes) {
    InGamePanel& panel = OpenPanel();
    panel.InitializeActionBar(Moves(GetParam().moves));
    panel.ActionBarActivate(GetParam().excluded);
    // No frame runs after the activation, so the right buttons have to be shown at once.
    std::vector<SkillButton*> shown = ShownButtons();
    EXPECT_EQ(Backgrounds(shown), GetParam().backgrounds);
    for (SkillButton* button : shown) {
        // With nothing excluded the right side is empty, and an empty optional never equals one
        // that holds a value, so the check then passes for any move.
        EXPECT_NE(std::optional(button->SkillType()), GetParam().excluded);
    }
}

// Colours are filled from the left: three moves less one excluded leave two buttons, red and
// orange, and no purple. With nothing eligible the list is empty. The case names are plain letters
// because they become part of the test names.
INSTANTIATE_TEST_SUITE_P(
    Moves, FewMovesTest,
    testing::Values(
        FewMovesCase{
            "TwoMoves", {SkillType::Capoeira, SkillType::LastRide}, std::nullopt, {kRed, kOrange}},
        FewMovesCase{"ThreeMovesOneExcluded",
                     {SkillType::Capoeira, SkillType::LastRide, SkillType::BillBong},
                     SkillType::LastRide,
                     {kRed, kOrange}},
        FewMovesCase{"TheOnlyMoveExcluded", {SkillType::Chokeslam}, SkillType::Chokeslam, {}},
        FewMovesCase{"NoMoves", {}, std::nullopt, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InGamePanelTest, ANewLevelsButtonsAreColouredAsIfTheOldOnesWereGone) {
    InGamePanel& panel = OpenPanel();
    panel.InitializeActionBar(AllMoves());
    panel.ActionBarActivate(std::nullopt);
    // The next level sets the bar up in the same frame: the old buttons are still
    // children, three of them shown, until the frame ends.
    panel.InitializeActionBar(AllMoves());
    panel.ActionBarActivate(std::nullopt);
    // If the old buttons counted towards the position, the new ones would not begin at red.
    EXPECT_EQ(Backgrounds(ShownButtons()), (std::vector<std::string>{kRed, kOrange, kPurple}));
    RunFrames(1);
    // After the frame only the second set is left: seven children, not fourteen.
    EXPECT_EQ(Object(kBarContent)->GetTransform().ChildCount(), 7u);
}

TEST_F(InGamePanelTest, ClosingThePanelRemovesTheButtonsAndReportsTheCloseOnce) {
    InGamePanel& panel = OpenPanel();
    panel.InitializeActionBar(AllMoves());
    int closes = 0;
    panel.CloseCallback = [&](bool) { ++closes; };
    Nav::Panel()->Close();
    // The buttons are gone from the hierarchy only after a frame, so the child count below needs
    // this step.
    RunFrames(1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(Nav::Panel()->ActivePanelView(), nullptr);
    EXPECT_FALSE(Shown("PanelManager/InGamePanel"));
    EXPECT_EQ(Object(kBarContent)->GetTransform().ChildCount(), 0u);
}

// One hit on a full bar, with the number and the fill it should leave. The fill is the remaining
// health divided by the starting health.
struct HitCase {
    int health;
    int damage;
    const char* text;
    float fill;
};

class HealthBarTest : public InGamePanelTest, public testing::WithParamInterface<HitCase> {};

TEST_P(HealthBarTest, AHitLowersTheBarAndFloatsTheDamageUpFromTheNumber) {
    InGamePanel& panel = OpenPanel();
    const HitCase& hit = GetParam();
    // Both sides start with the same health, so a hit that went to the wrong bar would be noticed
    // on the player's side.
    panel.InitializePlayerHealth(hit.health);
    panel.InitializeOpponentHealth(hit.health);
    const std::string bar = "PanelManager/InGamePanel/OpponentHealthBar/Content/";
    auto& damage = Get<Engine::Ui::Text>("PanelManager/InGamePanel/OpponentDamage");
    EXPECT_FALSE(damage.Enabled());

    panel.Damage(Fighter(false), hit.damage);
    EXPECT_EQ(Get<Engine::Ui::Text>(bar + "HealthAmount").GetText(), hit.text);
    EXPECT_FLOAT_EQ(Get<Engine::Ui::Image>(bar + "Fill").FillAmount(), hit.fill);
    // The floating text gives the full damage even when the health stops at zero: 500 on 40 shows
    // "-500" above a bar at "0".
    EXPECT_EQ(damage.GetText(), "-" + std::to_string(hit.damage));
    EXPECT_TRUE(damage.Enabled());
    // The player's bar is untouched.
    const std::string playerBar = "PanelManager/InGamePanel/PlayerHealthBar/Content/";
    EXPECT_EQ(Get<Engine::Ui::Text>(playerBar + "HealthAmount").GetText(),
              std::to_string(hit.health));
    EXPECT_FLOAT_EQ(Get<Engine::Ui::Image>(playerBar + "Fill").FillAmount(), 1.0f);

    // It starts on the health number and rises 100 units over a second.
    Engine::RectTransform& floating = *damage.GetGameObject().GetRectTransform();
    Engine::RectTransform& number = *Object(bar + "HealthAmount")->GetRectTransform();
    // Compared on the screen because the two texts have different parents, which makes their
    // anchored positions not comparable.
    const glm::vec2 start = Engine::Ui::Layout::ScreenPosition(number);
    EXPECT_NEAR(Engine::Ui::Layout::ScreenPosition(floating).x, start.x, 0.01f);
    EXPECT_NEAR(Engine::Ui::Layout::ScreenPosition(floating).y, start.y, 0.01f);
    const float startY = floating.AnchoredPosition().y;
    // It fades as it rises: readable half way, gone at the end, and a hit
    // meanwhile starts over opaque.
    const glm::vec4 color = damage.Color();
    EXPECT_EQ(color.a, 1.0f);
    RunFor(0.5);
    EXPECT_TRUE(damage.Enabled());
    EXPECT_GT(floating.AnchoredPosition().y, startY);
    // An even fade would be at 0.5 half way, so this bound asks for one that starts slowly and
    // keeps the number readable longer.
    EXPECT_GT(damage.Color().a, 0.5f);
    EXPECT_LT(damage.Color().a, 0.9f);
    RunFor(0.6);
    EXPECT_FALSE(damage.Enabled());
    EXPECT_NEAR(floating.AnchoredPosition().y, startY + 100.0f, 0.01f);
    EXPECT_NEAR(damage.Color().a, 0.0f, 1e-6f);
    // Only the alpha may change; the colour itself survives the fade.
    EXPECT_EQ(glm::vec3(damage.Color()), glm::vec3(color));
    // The first number has faded out completely, so the new hit has to bring the old opacity back.
    panel.Damage(Fighter(false), hit.damage);
    EXPECT_EQ(damage.Color(), color);
    RunFor(0.5);
    // This hit lands half way through a running fade. The full colour must return at once rather
    // than continue from the faded value.
    panel.Damage(Fighter(false), hit.damage);
    EXPECT_EQ(damage.Color(), color);
    RunFor(1.1);
    EXPECT_NEAR(damage.Color().a, 0.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Hits, HealthBarTest,
                         testing::Values(HitCase{100, 30, "70", 0.7f},
                                         HitCase{200, 50, "150", 0.75f},
                                         HitCase{40, 500, "0", 0.0f}),
                         TestSupport::NamedBy([](const HitCase& hit) {
                             return "health " + std::to_string(hit.health) + " hit " +
                                    std::to_string(hit.damage);
                         }));

TEST_F(InGamePanelTest, APlayersHitLowersThePlayersBar) {
    InGamePanel& panel = OpenPanel();
    panel.InitializePlayerHealth(100);
    panel.InitializeOpponentHealth(100);
    // The flag means the fighter who is hit, not the one who strikes: true lowers the player's own
    // bar.
    panel.Damage(Fighter(true), 25);
    EXPECT_EQ(Get<Engine::Ui::Text>("PanelManager/InGamePanel/PlayerHealthBar/Content/HealthAmount")
                  .GetText(),
              "75");
    EXPECT_EQ(
        Get<Engine::Ui::Text>("PanelManager/InGamePanel/OpponentHealthBar/Content/HealthAmount")
            .GetText(),
        "100");
    EXPECT_EQ(Get<Engine::Ui::Text>("PanelManager/InGamePanel/PlayerDamage").GetText(), "-25");
}

TEST_F(InGamePanelTest, ActivationWaitsForABarAndStopHidesThemAll) {
    LoadScreens();
    // The call is static and made before there is a bar to act on. It has to stay pending through
    // the two empty frames and then reach both bars once the panel is open.
    HealthBar::Activate();  // no bar exists before the panel opens
    RunFrames(2);
    Nav::Panel()->Open("InGamePanel");
    RunFrames(2);
    auto& player = Get<HealthBar>("PanelManager/InGamePanel/PlayerHealthBar");
    auto& opponent = Get<HealthBar>("PanelManager/InGamePanel/OpponentHealthBar");
    EXPECT_TRUE(player.IsActivated());
    EXPECT_TRUE(opponent.IsActivated());
    HealthBar::Stop();
    // Stopping takes effect at once, with no frame in between, while the later activation is given
    // a frame before it is checked.
    EXPECT_FALSE(player.IsActivated());
    EXPECT_FALSE(Shown("PanelManager/InGamePanel/PlayerHealthBar/Content"));
    EXPECT_FALSE(Shown("PanelManager/InGamePanel/OpponentHealthBar/Content"));
    HealthBar::Activate();
    RunFrames(1);
    EXPECT_TRUE(Shown("PanelManager/InGamePanel/PlayerHealthBar/Content"));
}

TEST_F(InGamePanelTest, ASuccessWordPopsUpStaysASecondAndShrinksAway) {
    OpenPanel();
    auto& text = Get<Engine::Ui::Text>("PanelManager/InGamePanel/SuccessWord");
    EXPECT_FALSE(text.Enabled());
    int started = 0;
    int completed = 0;
    auto& element = Get<SuccessWordsElement>("PanelManager/InGamePanel/SuccessWord");
    // The first callback is expected once the word has popped up, the second once it is gone.
    element.ShootRandomWord([&] { ++started; }, [&] { ++completed; });
    const std::set<std::string> words{"Great", "Excellent", "Perfect", "Amazing", "VeryGood"};
    EXPECT_EQ(words.count(text.GetText()), 1u);
    EXPECT_TRUE(text.Enabled());
    // The word is enabled at scale zero, so it grows from nothing instead of flashing at full
    // size.
    EXPECT_FLOAT_EQ(text.GetTransform().LocalScale().x, 0.0f);
    RunFor(0.6);
    EXPECT_EQ(started, 1);
    EXPECT_FLOAT_EQ(text.GetTransform().LocalScale().x, 1.0f);
    RunFor(1.35);  // 1.95 s: the word has stayed its second and is shrinking
    EXPECT_LT(text.GetTransform().LocalScale().x, 0.5f);
    EXPECT_EQ(completed, 0);
    // 2.1 s in total. Completion has to fall between this and the previous check at 1.95 s, and it
    // also switches the text off.
    RunFor(0.15);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(text.Enabled());

    // A second word while the first still shows replaces it: one completion.
    element.ShootRandomWord(nullptr, [&] { ++completed; });
    RunFor(1.6);
    // Replacing the word at 1.6 s must drop the first word's completion. With the one counted
    // earlier that makes two; a leftover callback would make three. The start callback may be
    // null.
    element.ShootRandomWord(nullptr, [&] { ++completed; });
    RunFor(2.2);
    EXPECT_EQ(completed, 2);
}

TEST_F(InGamePanelTest, AButtonTemplateWithoutAMoveButtonGivesOneErrorAndNoButtons) {
    // Loads a scene of its own, whose bar uses a button template that lacks the needed component.
    ASSERT_TRUE(Engine::Assets::LoadScene("Scenes/PlainButtonBar"));
    RunFrames(1);
    auto& bar = Get<ActionBar>("Hud/ActionBar");
    bar.Init(AllMoves());
    bar.ChooseRandomButtons(std::nullopt);
    RunFrames(1);
    EXPECT_EQ(Object("Hud/ActionBar/Content")->GetTransform().ChildCount(), 0u);
    // Seven moves are passed in, yet the whole error list must hold exactly one entry, so the
    // template is reported once and not per move.
    EXPECT_EQ(logs.Texts(Engine::LogChannel::Error),
              (std::vector<std::string>{"ActionBar: UI/PlainButton has no SkillButton"}));
}

}  // namespace
