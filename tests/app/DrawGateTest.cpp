#include <gtest/gtest.h>

#include "app/game/DrawGate.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/MeshBuilder.h"

namespace {

using Engine::Render::RenderFrame;

TEST(DrawGate, ClosedItKeepsMeshesAndDropsFramesAndOpenItPassesThemWhole) {
    Engine::Render::HeadlessRenderer inner;
    BrixelFight::DrawGate gate(inner);
    gate.SetOpen(false);
    const uint32_t box = gate.AddMesh(Engine::Render::MeshBuilder::Box({1.0f, 1.0f, 1.0f}));
    ASSERT_NE(box, 0u);
    RenderFrame frame;
    frame.meshes.push_back({box});
    auto draw = [&] {
        gate.BeginFrame({40, 30});
        gate.Submit(frame);
        // Opening in mid-frame takes effect from the next one.
        gate.SetOpen(!gate.Open());
        gate.EndFrame();
        gate.SetOpen(!gate.Open());
    };
    draw();
    EXPECT_EQ(inner.FramesEnded(), 0u);
    EXPECT_FALSE(gate.FramePassed());
    // A mesh added while closed is there once frames pass again.
    gate.SetOpen(true);
    draw();
    EXPECT_EQ(inner.FramesEnded(), 1u);
    EXPECT_TRUE(gate.FramePassed());
    EXPECT_EQ(inner.LastFrame().drawCalls, 1u);
    EXPECT_EQ(inner.LastFrame().skippedDraws, 0u);
}

}  // namespace
