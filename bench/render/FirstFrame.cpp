// The time from the program's start to its first frame on screen, in one of
// two forms: "empty" (the window opened, cleared and presented: the floor) or
// "game" (the window opened and the GL renderer made and presented once).
// first_frame.sh runs each form as fresh processes, beside each other.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include <epoxy/gl.h>

#include "engine/backends/gl/GlRenderer.h"
#include "engine/backends/sdl/SdlWindow.h"

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    const std::string_view form = argc > 1 ? argv[1] : "";
    if (form != "empty" && form != "game") {
        std::fprintf(stderr, "usage: first_frame empty|game\n");
        return 2;
    }
    std::string error;
    Engine::SdlWindow::Options options;
    options.vsync = false;
    const auto window = Engine::SdlWindow::Open(options, error);
    if (window == nullptr) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<Engine::Render::GlRenderer> renderer;
    if (form == "empty") {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    } else {
        renderer = Engine::Render::GlRenderer::Create(error);
        if (renderer == nullptr) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        renderer->BeginFrame(window->DrawableSize());
        renderer->EndFrame();
        renderer->Present(window->DrawableSize());
    }
    window->Swap();
    glFinish();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("%.1f\n", took.count());
    return 0;
}
