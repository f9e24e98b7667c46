/*
 * Hands shader text to an external validator process and judges it by the exit code. One test
 * writes each stage of every GL shader source behind the prelude of each dialect and expects
 * success. The other sends one small fragment shader that must pass for desktop and fail for ES,
 * which proves that the first test's verdict depends on the dialect. Both write into a temporary
 * folder first, because the validator is given a file path.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/backends/gl/GlProgram.h"
#include "engine/backends/gl/GlShaderSources.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

using Engine::Render::EveryGlShaderSource;
using Engine::Render::GlslDialect;
using Engine::Render::GlslPrelude;

struct Dialect {
    GlslDialect dialect;
    const char* name;
};

// Every program's two stages, after each dialect's prelude, through Khronos' reference
// compiler: what a desktop driver and a WebGL 2 browser would be given.
TEST(GlslDialects, EveryShaderCompilesForDesktopGlAndForWebGl2) {
    TestSupport::TempDir folder;
    const Dialect dialects[] = {{GlslDialect::Desktop33, "gl33"}, {GlslDialect::Es30, "es30"}};
    for (const Dialect& dialect : dialects) {
        for (const auto* source : EveryGlShaderSource()) {
            const std::pair<const char*, std::string_view> stages[] = {
                {"vert", source->vertex}, {"frag", source->fragment}};
            for (const auto& [stage, text] : stages) {
                SCOPED_TRACE(std::string(source->name) + ", " + stage + ", " + dialect.name);
                // The stage name doubles as the file extension, from which glslang tells a vertex
                // shader from a fragment shader.
                const auto file = folder.Path() / (std::string(dialect.name) + "-" +
                                                   std::string(source->name) + "." + stage);
                // The stream is a temporary, so the file is flushed and closed when this statement
                // ends, before the validator opens it.
                std::ofstream(file) << GlslPrelude(dialect.dialect) << text;
                TestSupport::ChildProcess validator(GLSLANG_VALIDATOR, {file.string()},
                                                    folder.Path() / "validator");
                EXPECT_EQ(validator.WaitFor(30.0), 0) << validator.Stdout() << validator.Stderr();
            }
        }
    }
}

// The check itself refuses what a browser would: a name ES reserves.
TEST(GlslDialects, TheValidatorRefusesAReservedNameInEsOnly) {
    TestSupport::TempDir folder;
    const std::string body = "out vec4 o_color;\nvoid main() { float sample = 1.0; o_color = "
                             "vec4(sample); }\n";
    // The number is a flag, not an exact exit code: the check below compares only whether both are
    // nonzero.
    const std::pair<GlslDialect, int> cases[] = {{GlslDialect::Desktop33, 0},
                                                 {GlslDialect::Es30, 1}};
    for (const auto& [dialect, refused] : cases) {
        const auto file = folder.Path() / (refused ? "es.frag" : "gl.frag");
        std::ofstream(file) << GlslPrelude(dialect) << body;
        TestSupport::ChildProcess validator(GLSLANG_VALIDATOR, {file.string()},
                                            folder.Path() / "validator");
        const auto exit = validator.WaitFor(30.0);
        // Must stop the test here, since the next line dereferences the result.
        ASSERT_TRUE(exit.has_value());
        EXPECT_EQ(*exit != 0, refused != 0) << file << ": " << validator.Stdout();
    }
}

}  // namespace
