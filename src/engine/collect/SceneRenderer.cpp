/*
 * Refills one RenderFrame from a scene and hands it to the renderer between BeginFrame and
 * EndFrame. Draw calls Collect, which sets the sky and the UI on every call, but the camera and
 * the world lists only when the scene has a main camera. Meshes are built the first time a shape
 * key turns up and then found in a map, so a frame carries mesh ids instead of geometry. Install
 * hooks Draw into the loop's render phase.
 */
#include "engine/collect/SceneRenderer.h"

#include <memory>
#include <utility>

#include <fmt/format.h>
#include <glm/mat4x4.hpp>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraPose.h"
#include "engine/collect/UiCollector.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Platform.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/TextLayout.h"
#include "engine/scene_settings/RenderSettings.h"
#include "engine/scene_settings/SkyMaterial.h"
#include "engine/text/FontMetrics.h"
#include "engine/text3d/TextMesh.h"

namespace Engine::Render {

namespace {

RenderFrame::Sky SkyOf(const Scene& scene) {
    const RenderSettings::Values& settings = RenderSettings::Of(scene);
    RenderFrame::Sky sky;
    if (const std::shared_ptr<const SkyMaterial>& material = settings.skybox) {
        sky.topColor = material->TopColor();
        sky.horizonColor = material->HorizonColor();
        sky.bottomColor = material->BottomColor();
        sky.sunDirection = material->SunDirection();
        sky.fogColor = material->FogColor();
        sky.fogDensity = material->FogDensity();
    }
    // Ambient comes from the settings themselves, so it applies with or without a sky material.
    sky.ambientSkyColor = settings.ambientSky;
    sky.ambientGroundColor = settings.ambientGround;
    return sky;
}

RenderFrame::LineAlignment AlignmentOf(TextMesh::Alignment alignment) {
    switch (alignment) {
        case TextMesh::Alignment::Left:
            return RenderFrame::LineAlignment::Left;
        case TextMesh::Alignment::Right:
            return RenderFrame::LineAlignment::Right;
        // Center leaves the switch and shares the return below, which also catches a value outside
        // the enum.
        case TextMesh::Alignment::Center:
            break;
    }
    return RenderFrame::LineAlignment::Center;
}

void AddParticles(const ParticleSystem& system, std::vector<RenderFrame::ParticleQuad>& out) {
    const glm::mat4 toWorld = system.SimulationToWorld();
    const RenderFrame::Blend blend = system.Blend() == ParticleSystem::BlendMode::Additive
                                         ? RenderFrame::Blend::Additive
                                         : RenderFrame::Blend::Alpha;
    for (const Particle& particle : system.Particles()) {
        // Written as negated comparisons so that a NaN alpha or size is skipped too; a plain `<=
        // 0` test would let it through.
        if (!(particle.color.a > 0.0f) || !(particle.size > 0.0f)) {
            continue;
        }
        // The w of 1 lets the matrix's translation apply. Only the position goes through the
        // matrix; size and rotation are passed on as the system holds them.
        out.push_back({glm::vec3(toWorld * glm::vec4(particle.position, 1.0f)), particle.size,
                       particle.color, particle.rotation, blend});
    }
}

void AddText(const TextMesh& text, std::vector<RenderFrame::WorldText>& out) {
    if (text.Text().empty() || !(text.Color().a > 0.0f)) {
        return;
    }
    const RenderFrame::LineAlignment alignment = AlignmentOf(text.GetAlignment());
    RenderFrame::GlyphRun glyphs;
    // Without a default font the glyph run stays empty, but the text is still added with its
    // string and layout values.
    if (const FontMetrics* font = FontMetrics::Default()) {
        glyphs = TextLayout::AtOrigin(*font, text.Text(), text.GetAnchor(), alignment,
                                      text.CharacterSize(), text.LineSpacing());
    }
    out.push_back({text.Text(), text.GetTransform().LocalToWorldMatrix(), text.CharacterSize(),
                   text.LineSpacing(), text.GetAnchor(), alignment, text.Color(),
                   std::move(glyphs)});
}

}  // namespace

SceneRenderer::SceneRenderer(Renderer& renderer) : _renderer(renderer) {}

void SceneRenderer::Collect(const Scene& scene, glm::ivec2 screenSize, RenderFrame& frame) {
    // Clearing a vector keeps its capacity, so a frame that is passed in again seldom has to
    // allocate.
    frame.meshes.clear();
    frame.shadows.clear();
    frame.particles.clear();
    frame.worldTexts.clear();
    frame.ui.clear();
    frame.sky = SkyOf(scene);
    // Reset first, so that a scene without a main camera does not keep the camera of the previous
    // frame.
    frame.camera = FrameCamera{};
    if (const Camera* camera = Camera::Main(scene)) {
        const Transform& transform = camera->GetTransform();
        const CameraPose pose{transform.Position(), transform.Rotation(), camera->FieldOfView()};
        // The casts come before the division: 1920 by 1080 gives about 1.78, where integer
        // division would give 1. A height of zero or less falls back to 1.
        const float aspect =
            screenSize.y > 0 ? static_cast<float>(screenSize.x) / static_cast<float>(screenSize.y)
                             : 1.0f;
        frame.camera =
            FrameCamera::From(pose, camera->NearClipPlane(), camera->FarClipPlane(), aspect);
        CollectWorld(scene, frame);
    }
    UiCollector::Collect(scene, screenSize, frame.ui);
}

void SceneRenderer::CollectWorld(const Scene& scene, RenderFrame& frame) {
    for (const ShapeRenderer* shape : ShapeRenderer::Enabled(scene)) {
        if (!(shape->Color().a > 0.0f)) {
            continue;
        }
        const CachedMesh& mesh = MeshFor(*shape);
        // Id 0 stands for a shape with nothing to draw, either because its mesh came out empty or
        // because the cache was full.
        if (mesh.id != 0) {
            frame.meshes.push_back({mesh.id, shape->World(mesh.boundsMin, mesh.boundsMax),
                                    shape->Color(), shape->CastsShadow()});
        }
    }
    for (const BlobShadow* shadow : BlobShadow::Enabled(scene)) {
        frame.shadows.push_back(shadow->Shadow());
    }
    for (const ParticleSystem* system : ParticleSystem::Enabled(scene)) {
        if (system->ParticleCount() > 0) {
            AddParticles(*system, frame.particles);
        }
    }
    for (const TextMesh* text : TextMesh::Enabled(scene)) {
        AddText(*text, frame.worldTexts);
    }
}

// Returns the cached entry for the shape's key, building and registering the mesh on a miss. The
// reference stays valid while later shapes are added, because std::map does not move its elements.
const SceneRenderer::CachedMesh& SceneRenderer::MeshFor(const ShapeRenderer& shape) {
    const ShapeRenderer::MeshKey key = shape.Key();
    auto found = _meshes.find(key);
    if (found != _meshes.end()) {
        return found->second;
    }
    // Checked only after the lookup, so shapes already cached go on drawing when the map is full.
    // With 1024 entries the next new key gets the empty mesh and is not stored, which keeps the
    // map at its limit.
    if (_meshes.size() >= MaxShapes) {
        static const CachedMesh kNone;
        if (!_toldFull) {
            _toldFull = true;
            Log::Error(
                fmt::format("SceneRenderer: more than {} distinct shapes; parts of new "
                            "sizes are not drawn (scale their objects instead)",
                            MaxShapes));
        }
        return kNone;
    }
    // A refused shape is kept as id 0, so its error line comes once.
    const Mesh mesh = ShapeRenderer::Build(key);
    CachedMesh cached;
    if (!mesh.Empty()) {
        cached = {_renderer.AddMesh(mesh), mesh.boundsMin, mesh.boundsMax};
    }
    // An empty mesh is stored as well, so the next frame finds it and does not run Build again.
    return _meshes.emplace(key, cached).first->second;
}

void SceneRenderer::Draw(const Scene& scene, glm::ivec2 screenSize) {
    Collect(scene, screenSize, _frame);
    _renderer.BeginFrame(screenSize);
    _renderer.Submit(_frame);
    _renderer.EndFrame();
}

SceneRenderer& SceneRenderer::Install(FrameLoop& loop, Renderer& renderer, ScreenSize screenSize) {
    auto collector = std::make_shared<SceneRenderer>(renderer);
    // Calling an empty std::function throws, so a default that asks the platform on each frame
    // takes its place.
    if (!screenSize) {
        screenSize = [] {
            const Platform& platform = Platform::Current();
            return glm::ivec2(platform.ScreenWidth(), platform.ScreenHeight());
        };
    }
    FrameLoop* owner = &loop;
    // The lambda shares ownership of the collector, so the returned reference holds for as long as
    // the loop keeps this service. Scene and size are asked for inside it, so each frame uses the
    // current ones.
    loop.AddService(FramePhase::Render, [collector, owner, size = std::move(screenSize)] {
        collector->Draw(owner->GetScene(), size());
    });
    return *collector;
}

}  // namespace Engine::Render
