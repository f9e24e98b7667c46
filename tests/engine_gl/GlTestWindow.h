#pragma once

#include <gtest/gtest.h>

#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/backends/sdl/SdlWindow.h"
#include "engine/render/Bitmap.h"
#include "engine/backends/gl/GlRenderer.h"

namespace GlTest {

// The hidden window every test of this executable draws with, opened on first
// use (its GL renderer's name printed once) and current on return.
Engine::SdlWindow& SharedWindow();

// A GL renderer on the shared window's context, fresh for each test.
class GlRendererFixture : public testing::Test {
protected:
    void SetUp() override;

    // One frame of `size` holding `frame`, read back (rows from the top).
    Engine::Render::Bitmap Render(const Engine::Render::RenderFrame& frame, glm::ivec2 size);

    std::unique_ptr<Engine::Render::GlRenderer> renderer;
};

// The RGB of the pixel at (x, y) counted from the bottom left, as screen UI is placed.
glm::ivec3 PixelAt(const Engine::Render::Bitmap& image, int x, int y);
// The largest difference of one channel.
int Difference(glm::ivec3 a, glm::ivec3 b);
// A colour 0..1 as 8-bit channels.
glm::ivec3 Bytes(glm::vec3 color);

}  // namespace GlTest
