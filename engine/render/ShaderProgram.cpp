/*
 * Turns a pair of GLSL bodies into a linked program for the context at hand. BuildProgram puts the
 * prelude and the defines in front of both bodies, compiles each stage and links them. A failing
 * step puts its log into the error text, frees the GL objects made so far and yields 0, so the
 * caller owns nothing but a program that linked.
 */
#include "engine/render/ShaderProgram.h"

#include <vector>

namespace engine::gl {

namespace {

std::string ShaderLog(const Api& api, GLuint shader) {
    GLint length = 0;
    api.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing zero. With no log it is 0, and the one zeroed char
    // still makes a valid empty string.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    api.GetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

std::string ProgramLog(const Api& api, GLuint program) {
    GLint length = 0;
    api.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    api.GetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

GLuint CompileStage(const Api& api, GLenum stage, const std::string& source, std::string& error) {
    const GLuint shader = api.CreateShader(stage);
    const char* text = source.c_str();
    // Without a length array GL reads up to the closing zero, which c_str() supplies.
    api.ShaderSource(shader, 1, &text, nullptr);
    api.CompileShader(shader);
    GLint ok = GL_FALSE;
    api.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    error = (stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + ShaderLog(api, shader);
    api.DeleteShader(shader);
    return 0;
}

}  // namespace

std::string ShaderPrelude(bool gles) {
    if (!gles) return "#version 330 core\n";
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";
}

GLuint BuildProgram(const Api& api, std::string_view name, std::string_view vertexBody,
                    std::string_view fragmentBody, std::string& error, std::string_view defines) {
    // The prelude comes first because #version must precede everything but comments and blanks.
    const std::string prelude = ShaderPrelude(api.gles) + std::string(defines);
    const GLuint vs = CompileStage(api, GL_VERTEX_SHADER, prelude + std::string(vertexBody), error);
    // Skipped after a failed vertex stage, so the error keeps the vertex log.
    const GLuint fs = vs ? CompileStage(api, GL_FRAGMENT_SHADER, prelude + std::string(fragmentBody), error) : 0;
    if (!vs || !fs) {
        if (vs) api.DeleteShader(vs);
        error = std::string(name) + " " + error;
        return 0;
    }
    const GLuint program = api.CreateProgram();
    api.AttachShader(program, vs);
    api.AttachShader(program, fs);
    api.LinkProgram(program);
    // Attached shaders are only marked for deletion here and go when the program does, so deleting
    // the program is enough on a failed link.
    api.DeleteShader(vs);
    api.DeleteShader(fs);
    GLint ok = GL_FALSE;
    api.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    error = std::string(name) + " link: " + ProgramLog(api, program);
    api.DeleteProgram(program);
    return 0;
}

}  // namespace engine::gl
