#pragma once

// Engine-internal: compiles one GLSL body for either context.

#include <string>
#include <string_view>

#include "engine/render/Gl.h"

namespace engine::gl {

/// The line(s) put in front of every shader body: "#version 330 core" on
/// desktop GL, "#version 300 es" with default precisions on GLES.
std::string ShaderPrelude(bool gles);

/// Compiles and links a program from vertex and fragment bodies written once
/// for both contexts; `defines` (whole lines, "#define TEXTURED\n") go in
/// front of both bodies, for variants of one shader. Returns 0 and fills
/// `error` (with the compiler's log) on failure.
GLuint BuildProgram(const Api& api, std::string_view name, std::string_view vertexBody,
                    std::string_view fragmentBody, std::string& error, std::string_view defines = {});

}  // namespace engine::gl
