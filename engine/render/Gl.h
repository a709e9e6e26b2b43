#pragma once

// Engine-internal: the GL entry points the renderer uses, loaded through SDL
// from whichever context is current. Never included outside engine/render.

#include <string>

#include <GL/glcorearb.h>

namespace engine::gl {

// X(ReturnType-free name, PFN type): one line per entry point we call.
#define ENGINE_GL_FUNCTIONS(X)                                            \
    X(ActiveTexture, PFNGLACTIVETEXTUREPROC)                              \
    X(AttachShader, PFNGLATTACHSHADERPROC)                                \
    X(BindBuffer, PFNGLBINDBUFFERPROC)                                    \
    X(BindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                          \
    X(BindRenderbuffer, PFNGLBINDRENDERBUFFERPROC)                        \
    X(BindTexture, PFNGLBINDTEXTUREPROC)                                  \
    X(BindVertexArray, PFNGLBINDVERTEXARRAYPROC)                          \
    X(BlendEquation, PFNGLBLENDEQUATIONPROC)                              \
    X(BlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC)                      \
    X(BlitFramebuffer, PFNGLBLITFRAMEBUFFERPROC)                          \
    X(BufferData, PFNGLBUFFERDATAPROC)                                    \
    X(BufferSubData, PFNGLBUFFERSUBDATAPROC)                              \
    X(CheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC)            \
    X(Clear, PFNGLCLEARPROC)                                              \
    X(ClearColor, PFNGLCLEARCOLORPROC)                                    \
    X(ColorMask, PFNGLCOLORMASKPROC)                                      \
    X(CompileShader, PFNGLCOMPILESHADERPROC)                              \
    X(CreateProgram, PFNGLCREATEPROGRAMPROC)                              \
    X(CreateShader, PFNGLCREATESHADERPROC)                                \
    X(CullFace, PFNGLCULLFACEPROC)                                        \
    X(DeleteBuffers, PFNGLDELETEBUFFERSPROC)                              \
    X(DeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC)                    \
    X(DeleteProgram, PFNGLDELETEPROGRAMPROC)                              \
    X(DeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC)                  \
    X(DeleteShader, PFNGLDELETESHADERPROC)                                \
    X(DeleteTextures, PFNGLDELETETEXTURESPROC)                            \
    X(DeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC)                    \
    X(DepthFunc, PFNGLDEPTHFUNCPROC)                                      \
    X(DepthMask, PFNGLDEPTHMASKPROC)                                      \
    X(Disable, PFNGLDISABLEPROC)                                          \
    X(DrawArrays, PFNGLDRAWARRAYSPROC)                                    \
    X(DrawArraysInstanced, PFNGLDRAWARRAYSINSTANCEDPROC)                  \
    X(DrawElements, PFNGLDRAWELEMENTSPROC)                                \
    X(DrawElementsInstanced, PFNGLDRAWELEMENTSINSTANCEDPROC)              \
    X(Enable, PFNGLENABLEPROC)                                            \
    X(EnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC)          \
    X(Finish, PFNGLFINISHPROC)                                            \
    X(FramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC)          \
    X(FramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC)                \
    X(FrontFace, PFNGLFRONTFACEPROC)                                      \
    X(GenBuffers, PFNGLGENBUFFERSPROC)                                    \
    X(GenerateMipmap, PFNGLGENERATEMIPMAPPROC)                            \
    X(GenFramebuffers, PFNGLGENFRAMEBUFFERSPROC)                          \
    X(GenRenderbuffers, PFNGLGENRENDERBUFFERSPROC)                        \
    X(GenTextures, PFNGLGENTEXTURESPROC)                                  \
    X(GenVertexArrays, PFNGLGENVERTEXARRAYSPROC)                          \
    X(GetError, PFNGLGETERRORPROC)                                        \
    X(GetIntegerv, PFNGLGETINTEGERVPROC)                                  \
    X(GetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)                      \
    X(GetProgramiv, PFNGLGETPROGRAMIVPROC)                                \
    X(GetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)                        \
    X(GetShaderiv, PFNGLGETSHADERIVPROC)                                  \
    X(GetString, PFNGLGETSTRINGPROC)                                      \
    X(GetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)                    \
    X(LinkProgram, PFNGLLINKPROGRAMPROC)                                  \
    X(PixelStorei, PFNGLPIXELSTOREIPROC)                                  \
    X(ReadPixels, PFNGLREADPIXELSPROC)                                    \
    X(RenderbufferStorage, PFNGLRENDERBUFFERSTORAGEPROC)                  \
    X(RenderbufferStorageMultisample, PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC) \
    X(Scissor, PFNGLSCISSORPROC)                                          \
    X(ShaderSource, PFNGLSHADERSOURCEPROC)                                \
    X(TexImage2D, PFNGLTEXIMAGE2DPROC)                                    \
    X(TexParameteri, PFNGLTEXPARAMETERIPROC)                              \
    X(Uniform1f, PFNGLUNIFORM1FPROC)                                      \
    X(Uniform1i, PFNGLUNIFORM1IPROC)                                      \
    X(Uniform2f, PFNGLUNIFORM2FPROC)                                      \
    X(Uniform3f, PFNGLUNIFORM3FPROC)                                      \
    X(Uniform4f, PFNGLUNIFORM4FPROC)                                      \
    X(UniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC)                        \
    X(UseProgram, PFNGLUSEPROGRAMPROC)                                    \
    X(VertexAttribDivisor, PFNGLVERTEXATTRIBDIVISORPROC)                  \
    X(VertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)                  \
    X(Viewport, PFNGLVIEWPORTPROC)

/// The entry points of one GL context. Each renderer part holds a reference:
/// there is no process-wide table, so two contexts in one process (the tests
/// make a desktop and an ES one) never mix pointers.
struct Api {
#define ENGINE_GL_MEMBER(name, type) type name = nullptr;
    ENGINE_GL_FUNCTIONS(ENGINE_GL_MEMBER)
#undef ENGINE_GL_MEMBER
    bool gles = false;    ///< the context is OpenGL ES (3.0 or later)
    std::string version;  ///< GL_VERSION
    std::string renderer; ///< GL_RENDERER
};

/// Loads every entry point from the current context. False, with the name of
/// the first missing function in `error`, when one is absent.
bool Load(Api& api, std::string& error);

/// Drains the GL error queue; returns how many errors were pending.
int DrainErrors(const Api& api);

/// True when the context draws on the CPU (Mesa's llvmpipe or softpipe,
/// SwiftShader), where every shaded pixel costs.
bool IsSoftwareRasteriser(const Api& api);

}  // namespace engine::gl
