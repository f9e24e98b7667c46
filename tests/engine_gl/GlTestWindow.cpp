/*
 * Gives the GL tests one hidden window, a new renderer per test and helpers that turn read-back
 * images into comparable colours. SetUp makes the window's context current before it creates the
 * renderer, and Render then runs a whole frame and returns its pixels.
 */
#include "GlTestWindow.h"

#include <epoxy/gl.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace GlTest {

Engine::SdlWindow& SharedWindow() {
    // A static local runs its initialiser once, on the first call. Without a window no test can
    // run, so failure ends the process.
    static std::unique_ptr<Engine::SdlWindow> window = [] {
        std::string error;
        Engine::SdlWindow::Options options;
        options.size = {800, 400};
        options.hidden = true;
        options.vsync = false;
        auto opened = Engine::SdlWindow::Open(options, error);
        if (opened == nullptr) {
            std::fprintf(stderr, "engine_gl_tests need a display with OpenGL 3.3: %s\n",
                         error.c_str());
            std::exit(1);
        }
        std::printf("GL renderer: %s\n", opened->GlRendererName().c_str());
        return opened;
    }();
    window->MakeCurrent();
    return *window;
}

void GlRendererFixture::SetUp() {
    SharedWindow();
    std::string error;
    renderer = Engine::Render::GlRenderer::Create(error);
    ASSERT_NE(renderer, nullptr) << error;
}

Engine::Render::Bitmap GlRendererFixture::Render(const Engine::Render::RenderFrame& frame,
                                                 glm::ivec2 size) {
    renderer->BeginFrame(size);
    renderer->Submit(frame);
    renderer->EndFrame();
    Engine::Render::Bitmap image = renderer->ReadPixels();
    // Every pass leaves the context without an error to report.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return image;
}

glm::ivec3 PixelAt(const Engine::Render::Bitmap& image, int x, int y) {
    // Rows are stored from the top with three bytes per pixel: in an image 120 high, y = 0 reads
    // row 119. The caller must keep x and y inside the image.
    const uint8_t* p = image.Row(image.height - 1 - y) + static_cast<size_t>(x) * 3;
    return {p[0], p[1], p[2]};
}

int Difference(glm::ivec3 a, glm::ivec3 b) {
    const glm::ivec3 d = glm::abs(a - b);
    return std::max({d.x, d.y, d.z});
}

glm::ivec3 Bytes(glm::vec3 color) {
    return glm::ivec3{glm::round(glm::clamp(color, 0.0f, 1.0f) * 255.0f)};
}

}  // namespace GlTest
