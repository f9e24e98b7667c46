/*
 * Checks that world matrices kept by transforms stay right when anything above them changes. After
 * each change, the matrix a transform returns is compared with one multiplied afresh from the
 * local matrices of its parent chain. Reading each matrix before the change is essential:
 * otherwise nothing would have been kept, and a stale value could not show up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "support/EngineFixture.h"

namespace {

using TestSupport::EngineFixture;

// The world matrix as the parent chain makes it, from the top down, with nothing kept.
glm::mat4 ChainProduct(const Engine::Transform& transform) {
    std::vector<const Engine::Transform*> chain;
    for (const Engine::Transform* t = &transform; t != nullptr; t = t->Parent()) {
        chain.push_back(t);
    }
    glm::mat4 world{1.0f};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        world = it == chain.rbegin() ? (*it)->LocalMatrix() : world * (*it)->LocalMatrix();
    }
    return world;
}

class TransformTest : public EngineFixture {};

// A kept world matrix is read, then something above or at the transform
// changes: the next read must be the chain's product again, for the transform
// and for what hangs below it.
TEST_F(TransformTest, KeptWorldMatricesFollowEveryChangeAboveThem) {
    auto& root = scene().CreateGameObject("root");
    auto& middle = scene().CreateGameObject("middle", &root.GetTransform());
    auto& leaf = scene().CreateGameObject("leaf", &middle.GetTransform());
    auto& other = scene().CreateGameObject("other");
    Engine::Transform& r = root.GetTransform();
    Engine::Transform& m = middle.GetTransform();
    Engine::Transform& l = leaf.GetTransform();
    Engine::Transform& o = other.GetTransform();
    r.SetLocalPosition({1, 2, 3});
    m.SetLocalPosition({0, 1, 0});
    l.SetLocalPosition({0, 0, 2});
    o.SetLocalPosition({-5, 0, 0});
    // A scaled parent makes the two ways of re-parenting differ: keeping the world position has to
    // change the local values, while keeping the locals changes the world matrix.
    o.SetLocalScale({2, 2, 2});

    const glm::quat quarterTurn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    struct Case {
        std::string change;
        std::function<void()> apply;
    };
    // The cases run in order on the same four transforms, each starting from what the previous one
    // left. "Other moved with middle below it", for instance, only tests something because the
    // case before it put the middle there. Passing false to SetParent keeps the local values;
    // without it the world placement is kept.
    const std::vector<Case> cases = {
        {"root moved",
         [&] {
             r.SetLocalPosition({4, 0, 0});
         }},
        {"root turned", [&] { r.SetLocalRotation(quarterTurn); }},
        {"root scaled",
         [&] {
             r.SetLocalScale({1, 3, 1});
         }},
        {"middle placed in the world",
         [&] {
             m.SetPosition({7, 7, 7});
         }},
        {"middle turned in the world", [&] { m.SetRotation(quarterTurn); }},
        {"middle turned by Euler angles",
         [&] {
             m.SetLocalEulerAngles({0, 0, 45});
         }},
        {"the other moved, nothing above the leaf",
         [&] {
             o.SetLocalPosition({9, 9, 9});
         }},
        {"middle under the other, keeping the world", [&] { m.SetParent(&o); }},
        {"other moved with middle below it",
         [&] {
             o.SetLocalPosition({0, -3, 0});
         }},
        {"middle back under root, keeping locals", [&] { m.SetParent(&r, false); }},
        {"leaf under the other, keeping locals", [&] { l.SetParent(&o, false); }},
        {"leaf at the top, keeping locals", [&] { l.SetParent(nullptr, false); }},
        {"leaf back under middle", [&] { l.SetParent(&m, false); }},
        {"leaf moved",
         [&] {
             l.SetLocalPosition({1, 1, 1});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Read first, so that every matrix is kept before the change.
        for (const Engine::Transform* t : {&r, &m, &l, &o}) {
            (void)t->LocalToWorldMatrix();
        }
        c.apply();
        // All four are checked each time, not just the one that changed, which also covers those
        // below the change and those it should leave alone.
        for (const Engine::Transform* t : {&r, &m, &l, &o}) {
            SCOPED_TRACE(t->GetGameObject().Name());
            EXPECT_EQ(t->LocalToWorldMatrix(), ChainProduct(*t));
        }
    }
}

}  // namespace
