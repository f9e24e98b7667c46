/*
 * Checks the life of objects and components in a scene: the order of their hooks, activation down
 * the tree, destruction, persistence, sibling order and searches. Recorder components write each
 * hook into one journal per test, so the order of entries shows the order of calls, across several
 * objects too. Activation, waking and enabling take effect inside the call that causes them, while
 * first-frame and update hooks need a frame to run. Destroying an object waits for the end of the
 * frame, but unloading a scene does not.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Handle.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "support/EngineFixture.h"

namespace {

using TestSupport::EngineFixture;

// Writes every hook it receives into a shared journal.
class HookRecorder : public Engine::Component {
public:
    // AddComponent passes its arguments on to this constructor. The name becomes the prefix of
    // each entry, such as "r:wake", and tells recorders apart when several share a journal.
    explicit HookRecorder(std::vector<std::string>& journal, std::string name = "r")
        : _journal(journal), _name(std::move(name)) {}

protected:
    void OnWake() override { Note("wake"); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void OnFirstFrame() override { Note("first"); }
    void OnUpdate() override { Note("update"); }
    void OnLateUpdate() override { Note("late"); }
    void OnDestroy() override { Note("destroy"); }

private:
    void Note(const char* hook) { _journal.push_back(_name + ":" + hook); }
    std::vector<std::string>& _journal;
    std::string _name;
};

class SceneTest : public EngineFixture {
protected:
    std::vector<std::string> journal;
};

TEST_F(SceneTest, HooksRunInLifecycleOrderAndDestroyWaitsForTheEndOfTheFrame) {
    auto& object = scene().CreateGameObject("fighter");
    object.AddComponent<HookRecorder>(journal);
    // No frame has run yet: waking and enabling happen inside AddComponent. The first-frame hook
    // then comes once, before the first update, and is missing from the second frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:wake", "r:enable"}));

    RunFrames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:wake", "r:enable", "r:first", "r:update",
                                                 "r:late", "r:update", "r:late"}));

    // Clearing the journal leaves only what the destruction causes. The last frame adds no update
    // or late entry, so an object waiting to be destroyed is not updated any more.
    journal.clear();
    scene().Destroy(object);
    EXPECT_EQ(scene().Find("fighter"), &object);  // still there until the frame ends
    RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:disable", "r:destroy"}));
    EXPECT_EQ(scene().Find("fighter"), nullptr);
}

TEST_F(SceneTest, InactiveObjectWakesOnFirstActivationOnly) {
    auto& object = scene().CreateGameObject("hidden");
    // The object must be inactive before the recorder is added, since adding it to an active
    // object would wake it at once.
    object.SetActive(false);
    object.AddComponent<HookRecorder>(journal);
    RunFrames(1);
    EXPECT_TRUE(journal.empty());

    object.SetActive(true);
    object.SetActive(false);
    object.SetActive(true);
    // Of the two activations only the first wakes the component; the second just enables it again.
    // All of this happens without a frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:wake", "r:enable", "r:disable", "r:enable"}));
}

TEST_F(SceneTest, DeactivatingAParentDisablesTheWholeSubtree) {
    auto& parent = scene().CreateGameObject("parent");
    auto& child = scene().CreateGameObject("child", &parent.GetTransform());
    child.AddComponent<HookRecorder>(journal, "child");
    journal.clear();

    parent.SetActive(false);
    // The child's own flag stays set and only the combined state changes, so showing the parent
    // again would not need to touch the child. The search by type passes over components that are
    // inactive in this way.
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_EQ(journal, (std::vector<std::string>{"child:disable"}));
    EXPECT_EQ(scene().FindObjectOfType<HookRecorder>(), nullptr);
}

// The flag is kept, not worked out on reading: every change of an ancestor's flag or of
// the parent must reach the grandchild below.
TEST_F(SceneTest, ActiveInHierarchyFollowsEveryAncestorThroughMovesAndToggles) {
    auto& hidden = scene().CreateGameObject("hidden");
    hidden.SetActive(false);
    auto& shown = scene().CreateGameObject("shown");
    auto& middle = scene().CreateGameObject("middle", &shown.GetTransform());
    auto& leaf = scene().CreateGameObject("leaf", &middle.GetTransform());
    struct Step {
        const char* what;
        std::function<void()> change;
        bool leafActive;
    };
    // The steps build on one another: each starts from the tree the one before it left, so their
    // order cannot be changed freely. The first changes nothing and checks the starting state. In
    // the last one the leaf stays hidden under a shown parent, because its own flag is off.
    const std::vector<Step> steps = {
        {"under a shown root", [] {}, true},
        {"middle moved under the hidden root",
         [&] { middle.GetTransform().SetParent(&hidden.GetTransform()); }, false},
        {"the hidden root shown", [&] { hidden.SetActive(true); }, true},
        {"the hidden root hidden again", [&] { hidden.SetActive(false); }, false},
        {"middle moved back", [&] { middle.GetTransform().SetParent(&shown.GetTransform()); },
         true},
        {"middle hidden", [&] { middle.SetActive(false); }, false},
        {"leaf moved to the top, out of hidden middle",
         [&] { leaf.GetTransform().SetParent(nullptr); }, true},
        {"leaf hidden itself", [&] { leaf.SetActive(false); }, false},
        {"leaf under shown again, still hidden itself",
         [&] { leaf.GetTransform().SetParent(&shown.GetTransform()); }, false},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(leaf.ActiveInHierarchy(), step.leafActive) << step.what;
    }
}

TEST_F(SceneTest, HandleOfADestroyedObjectReadsEmpty) {
    auto& parent = scene().CreateGameObject("parent");
    auto& child = scene().CreateGameObject("child", &parent.GetTransform());
    Engine::Handle<HookRecorder> component = &child.AddComponent<HookRecorder>(journal);
    Engine::Handle<Engine::GameObject> childHandle = &child;

    // Destroying the parent takes the child and its component along. After the frame only the
    // handles are read, as they turn empty by themselves where a plain pointer or reference would
    // not.
    scene().Destroy(parent);
    EXPECT_TRUE(component);  // destroy takes effect at the end of the frame
    RunFrames(1);
    EXPECT_FALSE(component);
    EXPECT_FALSE(childHandle);
    EXPECT_EQ(component.Get(), nullptr);
    EXPECT_EQ(scene().ObjectCount(), 0u);
}

TEST_F(SceneTest, PersistentObjectsSurviveASceneUnload) {
    auto& keeper = scene().CreateGameObject("keeper");
    scene().CreateGameObject("keeperChild", &keeper.GetTransform());
    auto& level = scene().CreateGameObject("level");
    level.AddComponent<HookRecorder>(journal, "level");
    // Only the top object is marked, and its child survives with it.
    scene().MarkPersistent(keeper);

    // This takes effect at once, unlike Destroy: the level is gone and its destroy hook has run
    // without a frame in between.
    scene().UnloadNonPersistent();
    EXPECT_NE(scene().Find("keeper"), nullptr);
    EXPECT_NE(scene().Find("keeperChild"), nullptr);
    EXPECT_EQ(scene().Find("level"), nullptr);
    EXPECT_EQ(journal.back(), "level:destroy");
}

TEST_F(SceneTest, ChildrenKeepTheirOrderAndWorldValuesFollowTheParent) {
    auto& root = scene().CreateGameObject("root");
    auto& a = scene().CreateGameObject("a", &root.GetTransform());
    auto& b = scene().CreateGameObject("b", &root.GetTransform());
    auto& c = scene().CreateGameObject("c", &root.GetTransform());
    // The order becomes c, a, b, so the other two each move up by one place.
    c.GetTransform().SetAsFirstSibling();
    EXPECT_EQ(root.GetTransform().GetChild(0), &c.GetTransform());
    EXPECT_EQ(a.GetTransform().SiblingIndex(), 1u);
    EXPECT_EQ(b.GetTransform().SiblingIndex(), 2u);

    root.GetTransform().SetPosition({10, 0, 0});
    // A quarter turn about the vertical axis sends local +Z to world +X. The child at (0, 0, 1)
    // thus stands at (1, 0, 0) from the root, which is (11, 0, 0) in the world.
    root.GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    a.GetTransform().SetLocalPosition({0, 0, 1});
    glm::vec3 world = a.GetTransform().Position();
    EXPECT_NEAR(world.x, 11.0f, 1e-5f);
    EXPECT_NEAR(world.z, 0.0f, 1e-5f);

    // Re-parenting keeps the world position by default.
    a.GetTransform().SetParent(nullptr);
    EXPECT_NEAR(a.GetTransform().LocalPosition().x, 11.0f, 1e-5f);
}

// A name is looked for below a transform depth first, in sibling order: the
// first match wins, the transform itself and other branches do not count.
TEST_F(SceneTest, FindDescendantTakesTheFirstOfThatNameDepthFirst) {
    auto& root = scene().CreateGameObject("Head");
    auto& arm = scene().CreateGameObject("Arm", &root.GetTransform());
    auto& deepHand = scene().CreateGameObject("Hand", &arm.GetTransform());
    auto& nearHand = scene().CreateGameObject("Hand", &root.GetTransform());
    auto& other = scene().CreateGameObject("Other");
    scene().CreateGameObject("Foot", &other.GetTransform());
    // Depth first means that the arm's branch is searched to its end before the root's next child,
    // so the deeper hand wins over the one directly below the root. Once that nearer hand is moved
    // to the front, it is met first.
    EXPECT_EQ(root.GetTransform().FindDescendant("Hand"), &deepHand.GetTransform());
    EXPECT_EQ(root.GetTransform().FindDescendant("Head"), nullptr) << "not itself";
    EXPECT_EQ(root.GetTransform().FindDescendant("Foot"), nullptr) << "not another branch";
    EXPECT_EQ(arm.GetTransform().FindDescendant("Hand"), &deepHand.GetTransform());
    nearHand.GetTransform().SetAsFirstSibling();
    EXPECT_EQ(root.GetTransform().FindDescendant("Hand"), &nearHand.GetTransform());
}

TEST_F(SceneTest, ScreenElementsHaveARectTransform) {
    auto& canvas = scene().CreateUiObject("canvas");
    auto& model = scene().CreateGameObject("model");
    ASSERT_NE(canvas.GetRectTransform(), nullptr);
    // An object created the ordinary way gives null here, so code that handles both sorts has to
    // test the result.
    EXPECT_EQ(model.GetRectTransform(), nullptr);
}

TEST_F(SceneTest, ComponentsCreatedDuringUpdateStartOnTheNextFrame) {
    class Spawner : public Engine::Component {
    public:
        explicit Spawner(std::vector<std::string>& journal) : _journal(journal) {}
        void OnUpdate() override {
            // The flag limits this to one recorder; without it each later update would add another
            // and the entries read below would shift.
            if (!_spawned) {
                _spawned = true;
                GetGameObject().AddComponent<HookRecorder>(_journal, "late");
            }
        }

    private:
        std::vector<std::string>& _journal;
        bool _spawned = false;
    };
    auto& object = scene().CreateGameObject("spawner");
    object.AddComponent<Spawner>(journal);
    RunFrames(1);
    // Here "late" is the recorder's name, not a hook. It wakes and is enabled during the update
    // that adds it, but gets neither a first-frame, an update nor a late-update call in that same
    // frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"late:wake", "late:enable"}));
    RunFrames(1);
    EXPECT_EQ(journal[2], "late:first");
    EXPECT_EQ(journal[3], "late:update");
}

// Depth first, each object before what is below it; inactive branches only when asked.
TEST_F(SceneTest, ComponentsInChildrenComeDepthFirstAndSkipInactiveBranchesUnlessAsked) {
    auto& root = scene().CreateGameObject("root");
    auto& arm = scene().CreateGameObject("arm", &root.GetTransform());
    auto& hand = scene().CreateGameObject("hand", &arm.GetTransform());
    auto& leg = scene().CreateGameObject("leg", &root.GetTransform());
    auto* first = &root.AddComponent<HookRecorder>(journal, "root");
    auto* second = &hand.AddComponent<HookRecorder>(journal, "hand");
    auto* third = &leg.AddComponent<HookRecorder>(journal, "leg");
    // The hand comes before the leg because the arm's whole branch is finished first. The arm has
    // no recorder and adds nothing to the list, yet the search still goes on below it.
    EXPECT_EQ(root.GetComponentsInChildren<HookRecorder>(),
              (std::vector<HookRecorder*>{first, second, third}));
    // The hand's own flag is still set; it drops out because its parent is inactive. Passing true
    // brings it back in its former place.
    arm.SetActive(false);
    EXPECT_EQ(root.GetComponentsInChildren<HookRecorder>(),
              (std::vector<HookRecorder*>{first, third}));
    EXPECT_EQ(root.GetComponentsInChildren<HookRecorder>(true),
              (std::vector<HookRecorder*>{first, second, third}));
}

}  // namespace
