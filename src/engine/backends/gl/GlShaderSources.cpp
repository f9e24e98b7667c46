/*
 * Gathers the addresses of the six passes' static shader sources into one array, so that they can
 * be walked without building a pass; the pointers stay valid while the program runs.
 */
#include "engine/backends/gl/GlShaderSources.h"

#include "engine/backends/gl/GlMeshPass.h"
#include "engine/backends/gl/GlParticlePass.h"
#include "engine/backends/gl/GlShadowMap.h"
#include "engine/backends/gl/GlShadowPass.h"
#include "engine/backends/gl/GlSkyPass.h"
#include "engine/backends/gl/GlUiPass.h"

namespace Engine::Render {

std::array<const GlShaderSource*, 6> EveryGlShaderSource() {
    return {&GlMeshPass::Shaders,     &GlSkyPass::Shaders,      &GlShadowMap::Shaders,
            &GlShadowPass::Shaders,   &GlParticlePass::Shaders, &GlUiPass::Shaders};
}

}  // namespace Engine::Render
