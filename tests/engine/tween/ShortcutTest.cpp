/*
 * Runs the transform shortcuts of Tween on scene objects and checks where they land. A test starts
 * a tween, lets RunFor advance the engine and reads the transform back. The transform's address
 * serves as the tween's target, so a tween can be looked up or completed through it. The final
 * test destroys the object halfway and checks that its tweens end without another callback.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "support/EngineFixture.h"

namespace {

using Engine::Ease;
using Engine::Transform;
using Engine::Tween;

class ShortcutTest : public TestSupport::EngineFixture {};

bool Near(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(1e-3f)));
}

TEST_F(ShortcutTest, EachShortcutDrivesItsTransformToTheEnd) {
    auto& parent = scene().CreateGameObject("parent");
    // The offset parent is what tells world space from local space: world x 1 under a parent at x
    // 10 means local x -9. With the parent at the origin, Move and LocalMove would give the same
    // result.
    parent.GetTransform().SetLocalPosition({10.0f, 0.0f, 0.0f});
    struct Case {
        std::string name;
        std::function<void(Transform&)> start;
        std::function<bool(const Transform&)> reached;
    };
    const glm::quat tilt = glm::quat(glm::radians(glm::vec3(0.0f, 0.0f, 30.0f)));
    const Case cases[] = {
        {"Move",
         [](Transform& t) {
             Tween::Move(t, {1.0f, 2.0f, 3.0f}, 0.5f);
         },
         [](const Transform& t) {
             return Near(t.Position(), {1.0f, 2.0f, 3.0f}) &&
                    Near(t.LocalPosition(), {-9.0f, 2.0f, 3.0f});
         }},
        {"LocalMove",
         [](Transform& t) {
             Tween::LocalMove(t, {1.0f, 2.0f, 3.0f}, 0.5f);
         },
         [](const Transform& t) {
             return Near(t.LocalPosition(), {1.0f, 2.0f, 3.0f});
         }},
        {"Scale", [](Transform& t) { Tween::Scale(t, 0.3f, 0.5f).SetEase(Ease::InBack); },
         [](const Transform& t) { return Near(t.LocalScale(), glm::vec3(0.3f)); }},
        {"Rotate", [&](Transform& t) { Tween::Rotate(t, tilt, 0.5f); },
         [&](const Transform& t) { return std::abs(glm::dot(t.Rotation(), tilt)) > 0.9999f; }},
        {"LocalRotate",
         [](Transform& t) { Tween::LocalRotate(t, glm::vec3(0.0f, 90.0f, 0.0f), 0.5f); },
         [](const Transform& t) {
             // The shortcut takes Euler angles in degrees while glm builds quaternions from
             // radians, hence the conversion here.
             glm::quat expected = glm::quat(glm::radians(glm::vec3(0.0f, 90.0f, 0.0f)));
             return std::abs(glm::dot(t.LocalRotation(), expected)) > 0.9999f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& object = scene().CreateGameObject(c.name, &parent.GetTransform());
        c.start(object.GetTransform());
        EXPECT_TRUE(Tween::IsTweening(&object.GetTransform()));
        // Longer than the 0.5 s tween, so the end value is written and the tween is gone before
        // the checks.
        RunFor(0.6);
        EXPECT_TRUE(c.reached(object.GetTransform()));
        EXPECT_FALSE(Tween::IsTweening(&object.GetTransform()));
    }

    auto& element = scene().CreateUiObject("element");
    Engine::RectTransform& rect = *element.GetRectTransform();
    Tween::AnchorPos(rect, {120.0f, 0.0f}, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(2, Engine::LoopType::Yoyo);
    // The first of two 0.5 s legs ends here, at the far point. The second leg runs back, so the
    // total of 1.1 s leaves the element exactly where it began.
    RunFor(0.5);
    EXPECT_NEAR(rect.AnchoredPosition().x, 120.0f, 0.5f);
    RunFor(0.6);
    EXPECT_EQ(rect.AnchoredPosition(), glm::vec2(0.0f));
}

TEST_F(ShortcutTest, ShakeFromPlusFiveToMinusFiveDegrees) {
    Transform& t = scene().CreateGameObject("coins").GetTransform();
    Tween::LocalRotate(t, glm::vec3(0.0f, 0.0f, -5.0f), 0.1f)
        .From(glm::quat(glm::radians(glm::vec3(0.0f, 0.0f, 5.0f))))
        .SetLoops(3);
    EXPECT_NEAR(t.LocalEulerAngles().z, 5.0f, 1e-3f);  // the start is applied at once
    RunFor(0.05);
    EXPECT_LT(std::abs(t.LocalEulerAngles().z), 5.0f);
    // Three loops of 0.1 s are over after 0.3 s, and 0.35 s have passed in total.
    RunFor(0.3);
    EXPECT_NEAR(t.LocalEulerAngles().z, -5.0f, 1e-3f);
}

TEST_F(ShortcutTest, TweensOnADestroyedTransformStopWithoutTouchingIt) {
    auto& object = scene().CreateGameObject("coin");
    Transform& transform = object.GetTransform();
    // The callbacks capture these counters by reference, so they show whether a callback still ran
    // after the object was gone.
    int updates = 0;
    int completions = 0;
    Engine::TweenHandle move = Tween::Move(transform, {5.0f, 0.0f, 0.0f}, 1.0f)
                                   .OnUpdate([&] { ++updates; })
                                   .OnComplete([&] { ++completions; });
    // A tween inside a sequence is driven by the sequence, so this covers a second path to the
    // same transform.
    Engine::SequenceHandle sequence =
        Tween::Sequence().Append(Tween::Scale(transform, 2.0f, 1.0f)).OnComplete([&] {
            ++completions;
        });
    // A getter/setter tween linked to the object's life is as safe.
    Engine::TweenHandle linked =
        Tween::To<glm::vec3>([&transform] { return transform.LocalScale(); },
                             [&transform](glm::vec3 s) { transform.SetLocalScale(s); },
                             glm::vec3(3.0f), 1.0f)
            .SetLink(transform);
    RunFor(0.25);
    scene().Destroy(object);
    RunFor(1.0 / 60.0);  // the frame in which the destroy takes effect
    // Taken after the destroy frame, because updates up to that point are allowed; from here on
    // the count must stand still.
    int updatesAtDestroy = updates;
    // Completing by hand must not write the end value into the destroyed object either.
    move.Kill(true);
    Tween::Complete(&transform);
    sequence.Complete();
    RunFor(1.0);
    EXPECT_EQ(updates, updatesAtDestroy);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_FALSE(linked.IsActive());
}

}  // namespace
