#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Render {

// One linked GLSL 3.30 program. Sources are given without the #version line.
class GlProgram {
public:
    // Empty, with `error` naming the program, the stage and the driver's info
    // log, when a stage does not compile or the program does not link.
    static std::optional<GlProgram> Build(std::string_view name, std::string_view vertexSource,
                                          std::string_view fragmentSource, std::string& error);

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
