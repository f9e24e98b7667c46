/*
 * Builds shader programs through the GL wrapper and checks both outcomes. A good pair of sources
 * must yield a program whose uniforms can be looked up; a bad pair must yield no program and an
 * error text. SharedWindow() comes first in each test because it makes a GL context current, which
 * the build needs.
 */
#include <gtest/gtest.h>

#include <string>

#include "GlTestWindow.h"
#include "engine/backends/gl/GlProgram.h"

namespace {

using Engine::Render::GlProgram;

constexpr const char* kVertex = R"(
layout(location = 0) in vec3 a_position;
out vec2 v_uv;
void main() { v_uv = a_position.xy; gl_Position = vec4(a_position, 1.0); }
)";

TEST(GlProgramTest, BuildsAProgramWhoseUniformsCanBeFound) {
    GlTest::SharedWindow();
    std::string error;
    const auto program = GlProgram::Build("tint", kVertex, R"(
uniform vec4 u_tint;
in vec2 v_uv;
out vec4 o_color;
void main() { o_color = u_tint * v_uv.x; }
)",
                                          error);
    ASSERT_TRUE(program.has_value()) << error;
    EXPECT_NE(program->Id(), 0u);
    // Zero is a valid location; OpenGL reports an unknown name as -1.
    EXPECT_GE(program->Uniform("u_tint"), 0);
    EXPECT_EQ(program->Uniform("u_missing"), -1);
}

// A failure names the program and the stage and carries the driver's own words.
TEST(GlProgramTest, AFailureReportsTheDriversInfoLog) {
    GlTest::SharedWindow();
    struct Case {
        const char* vertex;
        const char* fragment;
        const char* stage;
        const char* logWord;
    };
    // Each row breaks one step only: an undeclared name, a missing semicolon, a type clash between
    // stages. The words sought are mostly identifiers from the source, since the wording of
    // messages differs between drivers.
    const Case cases[] = {
        {kVertex, "out vec4 o_color;\nvoid main() { o_color = undefinedThing; }\n",
         "the fragment shader does not compile", "undefinedThing"},
        {"void main() { gl_Position = vec4(0.0) }\n",
         "out vec4 o;\nvoid main() { o = vec4(1.0); }\n", "the vertex shader does not compile",
         "error"},
        // Each stage compiles; the two disagree on a uniform's type.
        {"uniform float u_clash;\nvoid main() { gl_Position = vec4(u_clash); }\n",
         "uniform vec2 u_clash;\nout vec4 o;\nvoid main() { o = vec4(u_clash, 0.0, 1.0); }\n",
         "does not link", "u_clash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        std::string error;
        EXPECT_FALSE(GlProgram::Build("broken", c.vertex, c.fragment, error).has_value());
        EXPECT_NE(error.find("'broken'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.stage), std::string::npos) << error;
        EXPECT_NE(error.find(c.logWord), std::string::npos) << error;
    }
}

}  // namespace
