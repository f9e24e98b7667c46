#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <SDL2/SDL.h>

#include "GlTestWindow.h"
#include "engine/backends/sdl/SdlWindow.h"

namespace {

using Engine::SdlWindow;

TEST(SdlWindowTest, OpensAHiddenWindowWithAGlContextOfItsSize) {
    const SdlWindow& window = GlTest::SharedWindow();
    EXPECT_EQ(window.WindowSize(), (glm::ivec2{800, 400}));
    // On a high-DPI screen the drawable is larger than the window; never smaller.
    EXPECT_GE(window.DrawableSize().x, 800);
    EXPECT_GE(window.DrawableSize().y, 400);
    EXPECT_FALSE(window.GlRendererName().empty());
    EXPECT_GT(window.Dpi(), 0.0f);
    EXPECT_NE(SDL_GetWindowFlags(window.Handle()) & SDL_WINDOW_HIDDEN, 0u);
}

TEST(SdlWindowTest, ASecondWindowOpensAndClosesBesideTheFirst) {
    GlTest::SharedWindow();
    std::string error;
    SdlWindow::Options options;
    options.size = {120, 90};
    options.hidden = true;
    {
        auto second = SdlWindow::Open(options, error);
        ASSERT_NE(second, nullptr) << error;
        EXPECT_EQ(second->WindowSize(), (glm::ivec2{120, 90}));
    }
    // The shared window still works once it is current again.
    EXPECT_EQ(GlTest::SharedWindow().WindowSize(), (glm::ivec2{800, 400}));
}

TEST(SdlWindowTest, ASizeThatIsNotPositiveIsRefused) {
    std::string error;
    SdlWindow::Options options;
    options.size = {0, 300};
    EXPECT_EQ(SdlWindow::Open(options, error), nullptr);
    EXPECT_NE(error.find("0x300"), std::string::npos) << error;
}

// Run in a fresh child process, where SDL has not started yet: the message for
// the missing display, and for a video driver with no OpenGL at all.
void OpenAndPrintTheError() {
    std::string error;
    SdlWindow::Options options;
    options.hidden = true;
    const bool opened = SdlWindow::Open(options, error) != nullptr;
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(opened ? 0 : 1);
}

TEST(SdlWindowDeathTest, WithoutADisplayOpenSaysSo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("DISPLAY", ":999", 1);
            unsetenv("WAYLAND_DISPLAY");
            OpenAndPrintTheError();
        },
        testing::ExitedWithCode(1), "no display to open a window on");
}

TEST(SdlWindowDeathTest, WithoutOpenGlOpenSaysSo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            OpenAndPrintTheError();
        },
        testing::ExitedWithCode(1), "(OpenGL|window could not open)");
}

}  // namespace
