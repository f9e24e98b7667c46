// What the game's own scene and levels put in a frame: the art as data, read
// through the collector the renderers draw from.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "backend/controller/BrixGmControllerBase.h"
#include "engine/collect/SceneRenderer.h"
#include "engine/core/Transform.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/text3d/TextMesh.h"
#include "match/behaviours/PowerBarBehaviour.h"
#include "match/fighters/BotBehaviour.h"
#include "match/fighters/PlayerBehaviour.h"
#include "match/flow/GameFixture.h"

namespace MatchTests {
namespace {

using Engine::ShapeRenderer;
using Engine::Render::RenderFrame;
using Game::Scripts::Behaviours::PowerBarBehaviour;

// Walks the tree depth first: an object's own renderers come before those of its children, in
// component order. The head check below relies on that component order.
std::vector<ShapeRenderer*> PartsUnder(const Engine::Transform& root) {
    std::vector<ShapeRenderer*> parts = root.GetGameObject().GetComponents<ShapeRenderer>();
    for (const Engine::Transform* child : root.Children()) {
        std::vector<ShapeRenderer*> below = PartsUnder(*child);
        parts.insert(parts.end(), below.begin(), below.end());
    }
    return parts;
}

// Compares column by column with a small tolerance, because the two matrices may be multiplied up
// in a different order and differ in their last bits.
bool SameMatrix(const glm::mat4& a, const glm::mat4& b) {
    for (int column = 0; column < 4; ++column) {
        if (glm::distance(a[column], b[column]) > 1e-4f) {
            return false;
        }
    }
    return true;
}

class FightFrameTest : public GameFixture {
protected:
    // Writes into the fixture's one frame and returns a reference to it, so a second call changes
    // what an earlier caller still holds.
    const RenderFrame& Collect() {
        collector.Collect(scene(), {1080, 1920}, frame);
        return frame;
    }

    // Declared before the collector, which is built from it: members are constructed in this order
    // and destroyed in reverse.
    Engine::Render::HeadlessRenderer renderer;
    Engine::Render::SceneRenderer collector{renderer};
    RenderFrame frame;
};

TEST_F(FightFrameTest, BothFightersDrawEveryPartAtItsBoneInTheirOwnColours) {
    StartGame();
    ASSERT_TRUE(
        RunUntil([this] { return Level() != nullptr && ActivePanel() == "InGamePanel"; }, 10.0));
    // Into the idle's breathing, so that bones have moved off their rest poses.
    RunFrames(20, Fps);
    const RenderFrame& drawn = Collect();

    // One entry for each fighter, the player at index 0 and the bot at 1; the colour and shadow
    // checks further down depend on that order.
    struct Side {
        Engine::GameObject* fighter;
        glm::vec4 chest;
    };
    std::vector<Side> sides;
    // The casts give the list one element type. A null pointer stays null through them, so the
    // assert below still catches a missing fighter.
    for (Engine::Component* fighter : {static_cast<Engine::Component*>(Level()->Player()),
                                       static_cast<Engine::Component*>(Level()->Bot())}) {
        ASSERT_NE(fighter, nullptr);
        const std::vector<ShapeRenderer*> parts = PartsUnder(fighter->GetTransform());
        // Limbs, torso, head, fists, feet, eyes: a figure, not a stand-in.
        ASSERT_GE(parts.size(), 20u);
        for (const ShapeRenderer* part : parts) {
            // The centre is an offset in the bone's own space: translating on the right of the
            // bone's matrix turns and scales the offset along with the bone.
            const glm::mat4 expected =
                glm::translate(part->GetTransform().LocalToWorldMatrix(), part->Center());
            // Searches the whole frame, so draw order does not matter. The colour must match
            // exactly, the matrix only within the tolerance.
            const bool found = std::any_of(
                drawn.meshes.begin(), drawn.meshes.end(), [&](const RenderFrame::MeshDraw& d) {
                    return d.color == part->Color() && SameMatrix(d.world, expected);
                });
            EXPECT_TRUE(found) << part->GetGameObject().Name();
        }
        Engine::GameObject* chest = nullptr;
        for (ShapeRenderer* part : parts) {
            if (part->GetGameObject().Name() == "Chest") {
                chest = &part->GetGameObject();
            }
        }
        ASSERT_NE(chest, nullptr);
        sides.push_back({&fighter->GetGameObject(), chest->GetComponent<ShapeRenderer>()->Color()});

        // The pupils sit ahead of the head, the way the fighter faces.
        Engine::GameObject* head = nullptr;
        for (ShapeRenderer* part : parts) {
            if (part->GetGameObject().Name() == "Head") {
                head = &part->GetGameObject();
            }
        }
        ASSERT_NE(head, nullptr);
        // The skull is taken to be the first renderer on the head object and the pupil the one
        // with the smallest radius, so the prefab has to list the skull first.
        const std::vector<ShapeRenderer*> headParts = head->GetComponents<ShapeRenderer>();
        const ShapeRenderer* skull = headParts.front();
        const ShapeRenderer* pupil = *std::min_element(
            headParts.begin(), headParts.end(), [](const ShapeRenderer* a, const ShapeRenderer* b) {
                return a->Radius() < b->Radius();
            });
        const Engine::Transform& headTransform = head->GetTransform();
        const glm::vec3 ahead = headTransform.TransformPoint(pupil->Center()) -
                                headTransform.TransformPoint(skull->Center());
        // The dot product of two unit vectors is the cosine of the angle between them, so 0.7
        // allows about 45 degrees of head turn. If skull and pupil were the same part, the zero
        // vector would normalize to NaN and the check would fail.
        EXPECT_GT(glm::dot(glm::normalize(ahead), fighter->GetTransform().Forward()), 0.7f);
    }
    // Player blue, bot red.
    EXPECT_GT(sides[0].chest.b, sides[0].chest.r + 0.3f);
    EXPECT_GT(sides[1].chest.r, sides[1].chest.b + 0.3f);

    // One shadow under each pelvis, on the ground.
    ASSERT_EQ(drawn.shadows.size(), 2u);
    // Pairs shadows with fighters by index, so the collector has to emit the player's shadow
    // first. The size assert above keeps shadows[i] in range.
    for (size_t i = 0; i < sides.size(); ++i) {
        const Engine::GameObject* pelvis = nullptr;
        for (ShapeRenderer* part : PartsUnder(sides[i].fighter->GetTransform())) {
            if (part->GetGameObject().Name() == "Pelvis") {
                pelvis = &part->GetGameObject();
            }
        }
        ASSERT_NE(pelvis, nullptr);
        const glm::vec3 under = pelvis->GetTransform().Position();
        EXPECT_NEAR(drawn.shadows[i].position.x, under.x, 1e-4f);
        EXPECT_NEAR(drawn.shadows[i].position.z, under.z, 1e-4f);
        EXPECT_LT(drawn.shadows[i].position.y, 0.05f);
    }
    // The screen shows the level's label over the arena.
    EXPECT_TRUE(std::any_of(drawn.ui.begin(), drawn.ui.end(), [](const RenderFrame::UiDraw& d) {
        // A UI draw is a variant; get_if gives null for the kinds that are not text, and those are
        // passed over.
        const auto* text = std::get_if<RenderFrame::UiText>(&d);
        return text != nullptr && text->text == "LEVEL 1";
    }));
}

TEST_F(FightFrameTest, EveryGaugeBandShowsTheColourItsValueTakesThere) {
    BrixelGM::BrixGmControllerBase::SetIsInitialized(true);
    // Loaded first because the level names and the path prefix used below belong to the scene's
    // InGameController.
    ASSERT_TRUE(Engine::Assets::LoadScene("Scenes/Game")) << Errors();
    for (const std::string& entry : InGameController::Instance()->Levels()) {
        SCOPED_TRACE(entry);
        Engine::GameObject* level =
            Engine::Assets::Instantiate(std::string(InGameController::LevelPathPrefix) + entry);
        ASSERT_NE(level, nullptr) << Errors();
        auto* gauge = level->GetComponentInChildren<PowerBarBehaviour>(true);
        ASSERT_NE(gauge, nullptr);
        ASSERT_FALSE(gauge->Refused());
        std::vector<ShapeRenderer*> bands;
        for (ShapeRenderer* part : PartsUnder(gauge->GetTransform())) {
            // The coloured band, not its backing, which runs past the swing.
            if (part->GetShape() == ShapeRenderer::Shape::Arc &&
                part->EndAngle() <= gauge->MaxAngle() + 1e-3f) {
                bands.push_back(part);
            }
        }
        ASSERT_GE(bands.size(), 3u);
        // Tree order need not follow the arc, and the checks below compare neighbours, so the
        // bands are first put in order of their start angle.
        std::sort(bands.begin(), bands.end(), [](const ShapeRenderer* a, const ShapeRenderer* b) {
            return a->StartAngle() < b->StartAngle();
        });
        // One band after another across the whole swing.
        EXPECT_NEAR(bands.front()->StartAngle(), -gauge->MaxAngle(), 1e-3f);
        EXPECT_NEAR(bands.back()->EndAngle(), gauge->MaxAngle(), 1e-3f);
        // With both ends pinned to the swing's limits, matching each end to the next start rules
        // out gaps and overlaps between the bands.
        for (size_t i = 0; i + 1 < bands.size(); ++i) {
            EXPECT_NEAR(bands[i]->EndAngle(), bands[i + 1]->StartAngle(), 1e-3f);
        }
        Engine::TextMesh* value =
            gauge->GetGameObject().GetComponentInChildren<Engine::TextMesh>(true);
        ASSERT_NE(value, nullptr);
        for (const ShapeRenderer* band : bands) {
            // Just inside each edge and in the middle.
            for (float share : {0.02f, 0.5f, 0.98f}) {
                const float angle =
                    band->StartAngle() + share * (band->EndAngle() - band->StartAngle());
                // The gauge is given the distance from the middle, not the side, so -20 and 20
                // yield the same colour and the bands have to mirror each other around zero.
                gauge->SetTextColor(std::abs(angle));
                EXPECT_EQ(value->Color(), band->Color()) << "at " << angle << " degrees";
            }
        }
        scene().Destroy(*level);
        // Destroying is deferred, so a frame is run to have this level gone before the next one is
        // instantiated.
        RunFrames(1, Fps);
    }
}

// Two upward faces in one plane fight over every pixel where they overlap (the
// ring's apron once lay in the floor's plane and showed as dashes along the
// mat's edge): no two level-lying boxes or planes of a level share the height
// of their tops where their footprints overlap by more than a few centimetres.
TEST_F(FightFrameTest, NoTwoFlatTopsOfALevelShareAPlaneWhereTheyOverlap) {
    BrixelGM::BrixGmControllerBase::SetIsInitialized(true);
    ASSERT_TRUE(Engine::Assets::LoadScene("Scenes/Game")) << Errors();
    // The footprint is seen from above: the x of min and max is world x, their y is world z.
    struct Top {
        std::string name;
        float height;
        glm::vec2 min;
        glm::vec2 max;
    };
    for (const std::string& entry : InGameController::Instance()->Levels()) {
        SCOPED_TRACE(entry);
        Engine::GameObject* level =
            Engine::Assets::Instantiate(std::string(InGameController::LevelPathPrefix) + entry);
        ASSERT_NE(level, nullptr) << Errors();
        std::vector<Top> tops;
        for (const ShapeRenderer* part : PartsUnder(level->GetTransform())) {
            if (part->GetShape() != ShapeRenderer::Shape::Box &&
                part->GetShape() != ShapeRenderer::Shape::Plane) {
                continue;
            }
            const Engine::Render::Mesh mesh = ShapeRenderer::Build(part->Key());
            const glm::mat4 world = part->World(mesh.boundsMin, mesh.boundsMax);
            // Only parts that lie level: their up stays the world's.
            if (glm::length(glm::vec2{world[1].x, world[1].z}) > 1e-4f) {
                continue;
            }
            // Both start at the opposite extreme so that the first corner replaces them. It has to
            // be lowest(), since min() for a float is the smallest positive value.
            glm::vec3 low{std::numeric_limits<float>::max()};
            glm::vec3 high{std::numeric_limits<float>::lowest()};
            // Each bit of the counter picks max or min on one axis: corner 5, binary 101, takes
            // the maximum x, the minimum y and the maximum z.
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 local{(corner & 1) ? mesh.boundsMax.x : mesh.boundsMin.x,
                                      (corner & 2) ? mesh.boundsMax.y : mesh.boundsMin.y,
                                      (corner & 4) ? mesh.boundsMax.z : mesh.boundsMin.z};
                const glm::vec3 at{world * glm::vec4{local, 1.0f}};
                low = glm::min(low, at);
                high = glm::max(high, at);
            }
            // The footprint is the axis-aligned rectangle around the corners, so it is larger than
            // a part turned about the vertical: a unit square at 45 degrees counts as about 1.41
            // wide.
            tops.push_back(
                {part->GetGameObject().Name(), high.y, {low.x, low.z}, {high.x, high.z}});
        }
        // Without enough tops the pair loop below would have little or nothing to compare and the
        // test would pass emptily.
        ASSERT_GT(tops.size(), 2u);
        for (size_t a = 0; a < tops.size(); ++a) {
            for (size_t b = a + 1; b < tops.size(); ++b) {
                // On each axis, the smaller maximum less the larger minimum: spans 0..4 and 3..6
                // give 1, while 0..2 and 3..5 give -1, meaning they are apart.
                const glm::vec2 overlap =
                    glm::min(tops[a].max, tops[b].max) - glm::max(tops[a].min, tops[b].min);
                // Ropes cross over a rope's width, inside the corner posts.
                const bool overlapping = overlap.x > 0.05f && overlap.y > 0.05f;
                // Tops at 1.0 and 1.0005 count as one plane, tops at 1.0 and 1.002 do not, so a
                // part meant to lie on another needs at least that much lift.
                EXPECT_FALSE(overlapping && std::abs(tops[a].height - tops[b].height) < 1e-3f)
                    << tops[a].name << " and " << tops[b].name << " at " << tops[a].height;
            }
        }
        scene().Destroy(*level);
        RunFrames(1, Fps);
    }
}

}  // namespace
}  // namespace MatchTests
