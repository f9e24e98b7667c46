#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Render {

// The GLSL a program's sources are written in: one text for both dialects, which
// differ only in the lines put before it (the #version line, and precision for ES).
enum class GlslDialect {
    Desktop33,  // OpenGL 3.3 core
    Es30,       // OpenGL ES 3.0, which WebGL 2 runs
};
std::string_view GlslPrelude(GlslDialect dialect);

// A program's two stages, written in the common subset of both dialects (no
// #version line; no name the other dialect reserves, such as `sample`).
struct GlShaderSource {
    std::string_view name;
    std::string_view vertex;
    std::string_view fragment;
};

// One linked program, built from its sources after the prelude of the context's dialect.
class GlProgram {
public:
    // Empty, with `error` naming the program, the stage and the driver's info
    // log, when a stage does not compile or the program does not link.
    static std::optional<GlProgram> Build(std::string_view name, std::string_view vertexSource,
                                          std::string_view fragmentSource, std::string& error);
    static std::optional<GlProgram> Build(const GlShaderSource& source, std::string& error) {
        return Build(source.name, source.vertex, source.fragment, error);
    }

    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    void Use() const;
    // -1 for a uniform the program lacks (or the compiler removed): setting it does nothing.
    int32_t Uniform(const char* name) const;
    uint32_t Id() const { return _id; }

private:
    explicit GlProgram(uint32_t id) : _id(id) {}

    uint32_t _id = 0;
};

}  // namespace Engine::Render
