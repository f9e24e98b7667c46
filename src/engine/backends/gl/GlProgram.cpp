/*
 * Compiles two shader stages, links them and owns the resulting program. Build runs Compile for
 * each stage, which puts the dialect's prelude before the source, and on failure frees what it
 * made and reports the driver's log. A GlProgram can be moved but not copied, so one object at a
 * time deletes the id.
 */
#include "engine/backends/gl/GlProgram.h"

#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/backends/gl/GlApi.h"

namespace Engine::Render {

// GLSL wants #version before anything else but comments and blanks, so this text must come first.
// ES also has no default float precision in fragment shaders, hence the precision lines.
std::string_view GlslPrelude(GlslDialect dialect) {
    switch (dialect) {
        case GlslDialect::Es30:
            return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
        case GlslDialect::Desktop33:
            break;
    }
    return "#version 330 core\n";
}

namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // The reported length counts the terminating null, so 1 is an empty log.
    if (length <= 1) {
        return "(the driver gave no log)";
    }
    std::vector<char> log(static_cast<size_t>(length));
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, log.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    std::string text{log.data()};
    // Drivers tend to end logs with a newline, which would break up the error message.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// 0 with `error` when the stage does not compile.
GLuint Compile(std::string_view name, GLenum stage, std::string_view source, std::string& error) {
    // A named string, because `data` points into it until glShaderSource has copied the text.
    const std::string text = fmt::format("{}{}", GlslPrelude(kContextDialect), source);
    const char* data = text.c_str();
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &data, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log is read before the shader is deleted, as it goes with it.
        error =
            fmt::format("shader program '{}': the {} shader does not compile: {}", name,
                        stage == GL_VERTEX_SHADER ? "vertex" : "fragment", InfoLog(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// Needs a current context. `error` is written on failure alone, and a failed vertex stage returns
// before the fragment stage is tried.
std::optional<GlProgram> GlProgram::Build(std::string_view name, std::string_view vertexSource,
                                          std::string_view fragmentSource, std::string& error) {
    const GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexSource, error);
    if (vertex == 0) {
        return std::nullopt;
    }
    const GLuint fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentSource, error);
    if (fragment == 0) {
        // The vertex stage did compile and has no program to hold it yet.
        glDeleteShader(vertex);
        return std::nullopt;
    }
    const GLuint id = glCreateProgram();
    glAttachShader(id, vertex);
    glAttachShader(id, fragment);
    glLinkProgram(id);
    // The program keeps what it linked; the stages are not needed again.
    glDeleteShader(vertex);
    // Deleting an attached shader just marks it; GL frees it when the program goes.
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        // Read the log first here too, since the next call deletes the program.
        error = fmt::format("shader program '{}' does not link: {}", name, InfoLog(id, true));
        glDeleteProgram(id);
        return std::nullopt;
    }
    return GlProgram{id};
}

// The source is left with id 0, which its destructor passes over.
GlProgram::GlProgram(GlProgram&& other) noexcept : _id(std::exchange(other._id, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    // Without this test a self-move would delete the program it is meant to keep.
    if (this != &other) {
        if (_id != 0) {
            glDeleteProgram(_id);
        }
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

GlProgram::~GlProgram() {
    if (_id != 0) {
        glDeleteProgram(_id);
    }
}

void GlProgram::Use() const {
    glUseProgram(_id);
}

// Asks the driver on each call, so callers that set a uniform per draw should keep the location.
int32_t GlProgram::Uniform(const char* name) const {
    return glGetUniformLocation(_id, name);
}

}  // namespace Engine::Render
