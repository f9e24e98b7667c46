/*
 * Checks what a successful load produces: field values, references, transforms, wake order, scene
 * roots and cached templates. Most tests instantiate a file from the data folder, walk to its
 * objects by name and compare them with the values in that file. Wake order is read from the
 * journal that the probe components write. Other tests break a copy halfway, unload roots during a
 * load, or name a template from within itself, and check what is left afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Template.h"
#include "engine/assets/TestComponents.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "support/EngineFixture.h"
#include "support/VectorExpect.h"

namespace {

using AssetsTest::Fighter;
using AssetsTest::Marker;
using AssetsTest::WakeProbe;
using Engine::Assets;
using Engine::GameObject;
using Engine::LogChannel;

// The suite names used below are aliases of this one class, so the suites share its setup and
// differ only in the name they are reported under.
class AssetsTestBase : public TestSupport::EngineFixture {
protected:
    // The journal is static and outlives a test, so lines of an earlier one would show up here if
    // it were not cleared. Setting the root also drops cached templates.
    AssetsTestBase() {
        Assets::SetRoot(AssetsTest::DataRoot());
        WakeProbe::Journal().clear();
    }

    // Looks at direct children only, and the first match wins, so deeper objects are reached by
    // nested calls. When there is no match it records a failure and returns the object itself,
    // which gives the caller a valid reference to go on with. The cast is there because the
    // parameter is const and the result is not.
    static GameObject& Child(const GameObject& object, const char* name) {
        for (Engine::Transform* child : object.GetTransform().Children()) {
            if (child->GetGameObject().Name() == name) {
                return child->GetGameObject();
            }
        }
        ADD_FAILURE() << "no child " << name << " under " << object.Name();
        return const_cast<GameObject&>(object);
    }

    void ExpectNoErrors() const { EXPECT_TRUE(logs.Texts(LogChannel::Error).empty()); }
};

using TestSupport::ExpectNear;

using AssetsInstantiateTest = AssetsTestBase;

TEST_F(AssetsInstantiateTest, ReadsEveryKindOfFieldIntoTheCopy) {
    GameObject* arena = Assets::Instantiate("Fighters/Arena");
    ASSERT_NE(arena, nullptr);
    ExpectNoErrors();
    GameObject& player = Child(*arena, "Player");
    GameObject& bot = Child(*arena, "Bot");
    GameObject& healthBar = Child(Child(*arena, "Hud"), "HealthBar");
    auto* fighter = player.GetComponent<Fighter>();
    ASSERT_NE(fighter, nullptr);

    EXPECT_EQ(arena->GetComponent<Marker>()->_label, "arena");
    EXPECT_EQ(fighter->PlayerHealth(), 120);
    EXPECT_FLOAT_EQ(fighter->CrossfadeIn, 0.25f);
    // A value that had passed through a float would be about 0.1000000015 and fail this check.
    EXPECT_DOUBLE_EQ(fighter->_precise, 0.1);
    EXPECT_EQ(fighter->_rounds, 3u);
    EXPECT_EQ(fighter->_title, "Hero");
    EXPECT_FALSE(fighter->_isBot);
    // The comparison is exact, so the channels must be computed as a byte divided by 255: 128
    // gives about 0.502 and 64 about 0.251.
    EXPECT_EQ(fighter->_tint, glm::vec4(1.0f, 128 / 255.0f, 0.0f, 64 / 255.0f));
    EXPECT_EQ(fighter->_glow, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(fighter->_offset, glm::vec2(4, 5));
    EXPECT_EQ(fighter->_mark, glm::vec3(6, 7, 8));
    // Rotations are judged by where they send a vector, because a quaternion and its negation are
    // the same turn and comparing components could fail without cause.
    ExpectNear(fighter->_turn * glm::vec3(0, 0, 1), glm::vec3(0, 0, -1));
    ExpectNear(fighter->_facing * glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0));  // normalised
    EXPECT_EQ(fighter->_move, AssetsTest::Move::Chokeslam);
    EXPECT_EQ(fighter->_levels, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(fighter->_batches.size(), 2u);
    EXPECT_FLOAT_EQ(fighter->_batches[0].Delay, 0.5f);
    EXPECT_EQ(fighter->_batches[0].Counts, (std::vector<int>{1, 2}));
    // References inside a record in a list must be resolved to the copy's own objects too, not
    // just those that are direct fields.
    EXPECT_EQ(fighter->_batches[0].Target, &bot.GetTransform());
    EXPECT_FALSE(fighter->_batches[1].Target);

    EXPECT_EQ(fighter->_opponent, &bot);
    EXPECT_EQ(fighter->_home, &Child(bot, "Mark").GetTransform());
    EXPECT_EQ(fighter->_rival, bot.GetComponent<Fighter>());
    // The two fighters name each other, so whichever comes first in the file refers to one that
    // comes later. A lookup that only searched backwards would miss it.
    EXPECT_EQ(bot.GetComponent<Fighter>()->_rival, fighter);
    EXPECT_EQ(fighter->_healthBar, healthBar.GetRectTransform());
    EXPECT_EQ(fighter->_skillButtonPrefab.Path(), "UI/SkillButton");
    ASSERT_NE(fighter->_skillButtonPrefab.Get(), nullptr);
    EXPECT_EQ(fighter->_sprite.Path(), "Sprites/coin.png");
    EXPECT_EQ(fighter->_sprite.FullPath(), AssetsTest::DataRoot() / "Sprites/coin.png");
    EXPECT_EQ(fighter->Variations.keys, (std::vector<std::string>{"Default", "Wide"}));
    ASSERT_EQ(fighter->Variations.values.size(), 2u);
    EXPECT_EQ(fighter->Variations.values[0], &bot);
    EXPECT_FALSE(fighter->Variations.values[1]);
}

TEST_F(AssetsInstantiateTest, TransformsRectanglesAndActiveFlagsFollowTheFile) {
    GameObject* arena = Assets::Instantiate("Fighters/Arena");
    ASSERT_NE(arena, nullptr);
    std::vector<std::string> order;
    for (Engine::Transform* child : arena->GetTransform().Children()) {
        order.push_back(child->GetGameObject().Name());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Player", "Bot", "Hud"}));

    Engine::Transform& player = Child(*arena, "Player").GetTransform();
    EXPECT_EQ(player.LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(player.LocalScale(), glm::vec3(2));
    // Euler degrees and a quaternion for the same turn about Y.
    ExpectNear(player.Forward(), glm::vec3(1, 0, 0));
    ExpectNear(Child(*arena, "Bot").GetTransform().Forward(), glm::vec3(1, 0, 0));
    EXPECT_EQ(Child(*arena, "Player").GetRectTransform(), nullptr);

    GameObject& hud = Child(*arena, "Hud");
    GameObject& bar = Child(hud, "HealthBar");
    ASSERT_NE(hud.GetRectTransform(), nullptr);
    EXPECT_EQ(hud.GetRectTransform()->AnchorMax(), glm::vec2(1, 1));
    EXPECT_EQ(hud.GetRectTransform()->SizeDelta(), glm::vec2(0, 0));
    EXPECT_EQ(bar.GetRectTransform()->Pivot(), glm::vec2(0, 0.5f));
    EXPECT_EQ(bar.GetRectTransform()->AnchoredPosition(), glm::vec2(10, -20));
    EXPECT_EQ(bar.GetRectTransform()->AnchorMin(), glm::vec2(0.5f));  // left at its default
    EXPECT_TRUE(arena->ActiveSelf());
    EXPECT_FALSE(bar.ActiveSelf());
}

TEST_F(AssetsInstantiateTest, EachCopyRefersInsideItselfAndLivesOnItsOwn) {
    GameObject* first = Assets::Instantiate("Fighters/Arena");
    GameObject* second = Assets::Instantiate("Fighters/Arena");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    auto* firstPlayer = Child(*first, "Player").GetComponent<Fighter>();
    auto* secondPlayer = Child(*second, "Player").GetComponent<Fighter>();
    EXPECT_EQ(firstPlayer->_opponent, &Child(*first, "Bot"));
    EXPECT_EQ(secondPlayer->_opponent, &Child(*second, "Bot"));
    EXPECT_EQ(secondPlayer->_batches[0].Target, &Child(*second, "Bot").GetTransform());
    EXPECT_EQ(secondPlayer->Variations.values[0], &Child(*second, "Bot"));

    // Changes a plain value and a list in one copy. The other must keep its 120 and its three
    // levels, which rules out storage shared between copies.
    firstPlayer->SetPlayerHealth(1);
    firstPlayer->_levels.push_back(99);
    EXPECT_EQ(secondPlayer->PlayerHealth(), 120);
    EXPECT_EQ(secondPlayer->_levels.size(), 3u);

    scene().Destroy(*first);
    // Lets a frame pass so that the destruction has taken effect before the second copy is
    // examined.
    RunFrames(1);
    // Only the address of the destroyed fighter is compared; firstPlayer must not be dereferenced
    // from here on.
    EXPECT_FALSE(firstPlayer == secondPlayer->_rival.Get());
    ASSERT_TRUE(secondPlayer->_rival);
    // Goes from the second player to its rival and back, which works only if both links stayed
    // within the second copy.
    EXPECT_EQ(secondPlayer->_rival->_rival, secondPlayer);
    EXPECT_EQ(Assets::Instantiate("Fighters/Arena")->GetComponent<Marker>()->_label, "arena");
}

TEST_F(AssetsInstantiateTest, UnderAParentTheFileGivesTheLocalPlacement) {
    GameObject& holder = scene().CreateGameObject("Holder");
    holder.GetTransform().SetLocalPosition(glm::vec3(10, 0, 0));
    // Takes sibling index 0, so the arena must be appended at index 1 rather than put first.
    scene().CreateGameObject("Earlier", &holder.GetTransform());
    GameObject* arena = Assets::Instantiate("Fighters/Arena", &holder.GetTransform());
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(arena->GetTransform().Parent(), &holder.GetTransform());
    EXPECT_EQ(arena->GetTransform().SiblingIndex(), 1u);
    // The holder's (10, 0, 0) plus the player's local (1, 2, 3) gives (11, 2, 3), so the file's
    // position was taken as local and not as a world position.
    ExpectNear(Child(*arena, "Player").GetTransform().Position(), glm::vec3(11, 2, 3));
}

// The expected journal also fixes how the calls interleave: each component is enabled right after
// its own wake, before the next component wakes.
TEST_F(AssetsInstantiateTest, ComponentsWakeInSceneOrderWithEveryFieldAlreadySet) {
    GameObject* root = Assets::Instantiate("Probe/WakeOrder");
    ASSERT_NE(root, nullptr);
    // A root's component sees its child's fields at its own wake; the inactive
    // object sleeps, the disabled component wakes without enabling.
    EXPECT_EQ(WakeProbe::Journal(),
              (std::vector<std::string>{"root:wake peer=child", "root:enable", "root2:wake",
                                        "root2:enable", "child:wake peer=root", "child:enable",
                                        "grandchild:wake", "grandchild:enable", "sleeper:wake"}));

    // Emptied so that only the late activation is seen. The object held back during instantiation
    // gets its wake and enable now.
    WakeProbe::Journal().clear();
    Child(*root, "Hidden").SetActive(true);
    EXPECT_EQ(WakeProbe::Journal(), (std::vector<std::string>{"hidden:wake", "hidden:enable"}));
}

TEST_F(AssetsInstantiateTest, BelowAnInactiveParentNothingWakesUntilItIsActivated) {
    GameObject& holder = scene().CreateGameObject("Holder");
    holder.SetActive(false);
    ASSERT_NE(Assets::Instantiate("Probe/WakeOrder", &holder.GetTransform()), nullptr);
    EXPECT_TRUE(WakeProbe::Journal().empty());
    holder.SetActive(true);
    EXPECT_EQ(WakeProbe::Journal().front(), "root:wake peer=child");
    // Nine lines are the full journal of the previous test. The object that is inactive in its own
    // right stays asleep, otherwise its two lines would make eleven.
    EXPECT_EQ(WakeProbe::Journal().size(), 9u);
}

TEST_F(AssetsInstantiateTest, ADerivedTypeReadsItsBasesFieldsAndAnswersReferencesToTheBase) {
    GameObject* flags = Assets::Instantiate("Fighters/Banners");
    ASSERT_NE(flags, nullptr);
    auto* red = flags->GetComponent<AssetsTest::Banner>();
    EXPECT_EQ(red->_label, "red");
    EXPECT_EQ(red->_height, 3);
    // The field asks for a Marker, and the Banner on "Blue" satisfies it because Banner derives
    // from Marker.
    EXPECT_EQ(red->_sibling, Child(*flags, "Blue").GetComponent<AssetsTest::Banner>());
    EXPECT_EQ(red->_sibling->_label, "blue");
}

// The fault arises while a field is copied, when objects have already been created. The lookups
// must miss them at once, but the object count is compared only after a frame, as removal is
// complete by then.
TEST_F(AssetsInstantiateTest, ACopyThatCannotBeCompletedNeverWakesAndIsGoneByTheFrameEnd) {
    size_t before = scene().ObjectCount();
    EXPECT_EQ(Assets::Instantiate("Probe/CopyFault"), nullptr);
    std::vector<std::string> errors = logs.Texts(LogChannel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "Assets: Probe/CopyFault.json: object \"Broken/Part\": component \"Test.Faulty\": "
              "field \"_fault\": cannot be copied");
    EXPECT_TRUE(WakeProbe::Journal().empty());
    EXPECT_EQ(scene().FindObjectOfType<WakeProbe>(), nullptr);
    EXPECT_EQ(scene().Find("Broken"), nullptr);
    RunFrames(1);
    EXPECT_EQ(scene().ObjectCount(), before);
    EXPECT_TRUE(WakeProbe::Journal().empty());
}

using AssetsSceneTest = AssetsTestBase;

TEST_F(AssetsSceneTest, SceneFileAddsItsRootsAndKeepsThePersistentOneAcrossUnloads) {
    ASSERT_TRUE(Assets::LoadScene("Scenes/Main"));
    ExpectNoErrors();
    GameObject* backend = scene().Find("Backend");
    GameObject* level = scene().Find("Level");
    ASSERT_NE(backend, nullptr);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(backend->IsPersistent());
    EXPECT_FALSE(level->IsPersistent());
    EXPECT_EQ(level->GetComponent<Fighter>()->_opponent, backend);  // across roots
    EXPECT_EQ(level->GetComponent<Fighter>()->_home, &level->GetTransform());

    // The persistent root must survive as the same object, so the pointer found before the unload
    // is compared with the one found after it.
    scene().UnloadNonPersistent();
    EXPECT_EQ(scene().Find("Level"), nullptr);
    EXPECT_EQ(scene().Find("Backend"), backend);
}

// LoadScene still reports success when a waking root unloads others in the middle of the load. The
// empty journal shows that no probe was woken.
TEST_F(AssetsSceneTest, ARootUnloadedByAnEarlierRootsWakeIsNotActivated) {
    EXPECT_TRUE(Assets::LoadScene("Scenes/Unloading"));
    ExpectNoErrors();
    EXPECT_NE(scene().Find("Flow"), nullptr);
    EXPECT_EQ(scene().Find("Level"), nullptr);
    EXPECT_TRUE(WakeProbe::Journal().empty());
}

TEST_F(AssetsSceneTest, SceneFileOfSeveralRootsIsNotInstantiatedAsOneObject) {
    size_t before = scene().ObjectCount();
    EXPECT_EQ(Assets::Instantiate("Scenes/Main"), nullptr);
    EXPECT_EQ(scene().ObjectCount(), before);
    // The root count is part of the message, so adding a root to Scenes/Main.json means changing
    // this text.
    EXPECT_TRUE(logs.Contains(LogChannel::Error, "Scenes/Main.json: a scene file of 2 roots"));
}

using AssetsCacheTest = AssetsTestBase;

TEST_F(AssetsCacheTest, ATemplateIsReadOnceAndANewRootForgetsIt) {
    auto first = Assets::Load("Fighters/Arena");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Assets::Load("Fighters/Arena"), first);
    // The nested template was loaded (and cached) while the outer one was checked.
    EXPECT_EQ(Assets::Load("UI/SkillButton"), Assets::Load("UI/SkillButton"));

    // Setting the very same folder again is enough to empty the cache. The first template is still
    // held and read below, so it has to outlive its cache entry.
    Assets::SetRoot(AssetsTest::DataRoot());
    auto again = Assets::Load("Fighters/Arena");
    EXPECT_NE(again, first);
    EXPECT_EQ(again->Nodes().size(), first->Nodes().size());
}

TEST_F(AssetsCacheTest, ATemplateMayNameItselfAsAPrefab) {
    auto spawner = Assets::Load("Cycle/Self");
    ASSERT_NE(spawner, nullptr);
    GameObject* copy = Assets::Instantiate(*spawner);
    ASSERT_NE(copy, nullptr);
    // The prefab must resolve to the very template that was loaded, so the cycle ends in the
    // cached entry instead of in another read.
    EXPECT_EQ(copy->GetComponent<Fighter>()->_skillButtonPrefab.Get(), spawner);
}

// Depends on "Test.Fighter" having been registered during static initialisation. The refused call
// leaves the registry as it was, so other tests are not affected. It uses no fixture and therefore
// captures the log itself.
TEST(ComponentRegistryTest, ANameRegisteredTwiceKeepsTheFirstType) {
    Engine::LogCapture logs;
    EXPECT_FALSE(Engine::ComponentRegistry::Register<Marker>("Test.Fighter"));
    EXPECT_EQ(Engine::ComponentRegistry::Find("Test.Fighter")->type,
              std::type_index(typeid(Fighter)));
    EXPECT_TRUE(logs.Contains(LogChannel::Error, "\"Test.Fighter\" is registered twice"));
    EXPECT_EQ(Engine::ComponentRegistry::Find("Test.Nothing"), nullptr);
}

}  // namespace
