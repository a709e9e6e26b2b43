/*
 * Turns ImGui draw data into GL draw calls on the window framebuffer. Init or LoadImage builds the
 * GL objects on demand; Draw then sets the render state and streams each command list through one
 * vertex and one index buffer. The ready flag gates this: until Build has succeeded, Draw and
 * UploadTexture do nothing and Release has nothing to delete. Once built, the pass needs its GL
 * context current for drawing, uploading and destruction.
 */
#include "engine/render/ImGuiPass.h"

#include <cstdint>
#include <vector>

#include <imgui.h>

#include "engine/render/Gl.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Shaders.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/internal/UiDrawDataCast.h"

namespace engine {

namespace {

// With a buffer bound, GL reads the pointer argument of VertexAttribPointer and DrawElements as a
// byte offset into that buffer.
const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

struct ImGuiPass::Impl {
    std::string contentDir;
    std::string error;
    gl::Api api;
    bool ready = false;
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0, fontTexture = 0;
    // Kept so that Release can delete them; the font atlas and the cached images are tracked
    // separately.
    std::vector<GLuint> uploads;  // textures handed out by UploadTexture
    GLint projection = -1, texture = -1;
    std::unique_ptr<gl::TextureCache> images;
    int glErrors = 0;

    ~Impl() { Release(); }
    void Release();
    bool Build();
    void UploadFonts();
    void SetState(const ImDrawData& data, glm::ivec2 size);
    void PointVertices(size_t firstVertex);
    void DrawList(const ImDrawList& list, const ImDrawData& data, glm::ivec2 size);
};

void ImGuiPass::Impl::Release() {
    if (!ready) return;
    images.reset();
    api.DeleteProgram(program);
    api.DeleteVertexArrays(1, &vao);
    const GLuint buffers[] = {vbo, ibo};
    api.DeleteBuffers(2, buffers);
    // The name is still 0 if no fonts were uploaded, and GL ignores 0 here.
    api.DeleteTextures(1, &fontTexture);
    if (!uploads.empty()) api.DeleteTextures(static_cast<GLsizei>(uploads.size()), uploads.data());
    ready = false;
}

// ready is set last, so after a failure the next Init or LoadImage tries the whole build again.
bool ImGuiPass::Impl::Build() {
    if (!gl::Load(api, error)) return false;
    program = gl::BuildProgram(api, "screens", shaders::kUiVertex, shaders::kUiFragment, error);
    if (!program) return false;
    projection = api.GetUniformLocation(program, "uProjection");
    texture = api.GetUniformLocation(program, "uTexture");
    api.GenVertexArrays(1, &vao);
    GLuint buffers[2];
    api.GenBuffers(2, buffers);
    vbo = buffers[0], ibo = buffers[1];
    images = std::make_unique<gl::TextureCache>(api, contentDir);
    ready = true;
    return true;
}

// Can run repeatedly: the previous atlas texture is deleted and the new name is stored in the font
// atlas, from where it reaches the draw commands as their texture id.
void ImGuiPass::Impl::UploadFonts() {
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    if (fontTexture) api.DeleteTextures(1, &fontTexture);
    fontTexture = gl::UploadRgba(api, pixels, {w, h}, false, false);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(fontTexture)));
    io.BackendRendererName = "layover_gl";
    // We re-point the vertex attributes per command, so large lists may use 16-bit indices with offsets.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
}

// Sets all the state DrawList relies on, since other passes may have left theirs behind. The
// vertex array is bound before the index buffer because that binding is recorded in the vertex
// array.
void ImGuiPass::Impl::SetState(const ImDrawData& data, glm::ivec2 size) {
    api.BindFramebuffer(GL_FRAMEBUFFER, 0);
    api.Viewport(0, 0, size.x, size.y);
    api.Enable(GL_BLEND);
    api.BlendEquation(GL_FUNC_ADD);
    // Colour is blended by source alpha, while alpha itself accumulates with factor one, so
    // covering an opaque pixel leaves it opaque.
    api.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    api.Disable(GL_CULL_FACE);
    api.Disable(GL_DEPTH_TEST);
    api.Enable(GL_SCISSOR_TEST);
    const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
    const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
    // Column-major orthographic matrix that maps the display rectangle to clip space with y
    // flipped. For an 800 by 600 display at the origin, x 0 goes to -1 and 800 to 1, while y 0
    // goes to 1 (top) and 600 to -1.
    const float ortho[16] = {2.0f / (r - l), 0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1.0f, 0,
                             (r + l) / (l - r), (t + b) / (b - t), 0, 1.0f};
    api.UseProgram(program);
    api.UniformMatrix4fv(projection, 1, GL_FALSE, ortho);
    api.Uniform1i(texture, 0);
    api.ActiveTexture(GL_TEXTURE0);
    api.BindVertexArray(vao);
    api.BindBuffer(GL_ARRAY_BUFFER, vbo);
    api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    PointVertices(0);
}

// Shifts the attribute base instead of the indices, as GLES 3.0 lacks base-vertex draws. With
// 20-byte vertices, firstVertex 100 moves every attribute 2000 bytes on. The vertex buffer must be
// bound, because VertexAttribPointer captures the current binding.
void ImGuiPass::Impl::PointVertices(size_t firstVertex) {
    const GLsizei stride = sizeof(ImDrawVert);
    const size_t base = firstVertex * sizeof(ImDrawVert);
    api.EnableVertexAttribArray(0);
    api.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(ImDrawVert, pos)));
    api.EnableVertexAttribArray(1);
    api.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(ImDrawVert, uv)));
    api.EnableVertexAttribArray(2);
    // Normalised, so colour bytes 0..255 reach the shader as 0..1.
    api.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(base + offsetof(ImDrawVert, col)));
}

void ImGuiPass::Impl::DrawList(const ImDrawList& list, const ImDrawData& data, glm::ivec2 size) {
    // Each list replaces the contents of both buffers, so its index and vertex offsets count from
    // zero.
    api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size) * sizeof(ImDrawVert),
                   list.VtxBuffer.Data, GL_STREAM_DRAW);
    api.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.IdxBuffer.Size) * sizeof(ImDrawIdx),
                   list.IdxBuffer.Data, GL_STREAM_DRAW);
    // A scale that was never filled in counts as 1.
    const ImVec2 scale = data.FramebufferScale.x > 0.0f ? data.FramebufferScale : ImVec2(1.0f, 1.0f);
    size_t pointedAt = 0;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        if (cmd.UserCallback) {
            if (cmd.UserCallback == ImDrawCallback_ResetRenderState)
                SetState(data, size);
            else
                cmd.UserCallback(&list, &cmd);
            continue;
        }
        const float x0 = (cmd.ClipRect.x - data.DisplayPos.x) * scale.x;
        const float y0 = (cmd.ClipRect.y - data.DisplayPos.y) * scale.y;
        const float x1 = (cmd.ClipRect.z - data.DisplayPos.x) * scale.x;
        const float y1 = (cmd.ClipRect.w - data.DisplayPos.y) * scale.y;
        // An empty rectangle shows nothing, and skipping it also keeps a negative width or height
        // from reaching Scissor, which would raise a GL error.
        if (x1 <= x0 || y1 <= y0) continue;
        // Scissor counts y from the bottom, ImGui from the top. In a framebuffer 600 high, a clip
        // from y0 100 to y1 200 starts at 400 and is 100 high.
        api.Scissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(size.y) - y1),
                    static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
        if (cmd.VtxOffset != pointedAt) PointVertices(pointedAt = cmd.VtxOffset);
        // Undoes the cast made in UploadFonts, giving back the GL texture name.
        api.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<uintptr_t>(cmd.GetTexID())));
        api.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                         sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                         Offset(cmd.IdxOffset * sizeof(ImDrawIdx)));
    }
}

ImGuiPass::ImGuiPass(std::string contentDir) : impl_(std::make_unique<Impl>()) {
    impl_->contentDir = std::move(contentDir);
}

// Defined here because unique_ptr needs the complete Impl to destroy it.
ImGuiPass::~ImGuiPass() = default;

bool ImGuiPass::Init() {
    if (!impl_->ready && !impl_->Build()) return false;
    // Runs on later calls too, which is how rebuilt fonts get uploaded without building the shader
    // again.
    if (ImGui::GetCurrentContext()) impl_->UploadFonts();
    return true;
}

uint64_t ImGuiPass::UploadTexture(const unsigned char* rgba, glm::ivec2 size) {
    if (!impl_->ready || !rgba || size.x <= 0 || size.y <= 0) return 0;
    const GLuint name = gl::UploadRgba(impl_->api, rgba, size, false, false);
    impl_->uploads.push_back(name);
    return name;
}

const std::string& ImGuiPass::Error() const { return impl_->error; }

void ImGuiPass::Draw(const UiDrawData& drawData, glm::ivec2 framebufferSize) {
    const ImDrawData& data = detail::ToImDrawData(drawData);
    Impl& p = *impl_;
    if (!p.ready || data.CmdListsCount == 0 || framebufferSize.x <= 0 || framebufferSize.y <= 0) return;
    p.SetState(data, framebufferSize);
    for (int i = 0; i < data.CmdListsCount; ++i) p.DrawList(*data.CmdLists[i], data, framebufferSize);
    // A scissor left enabled would clip later clears and draws to the last command's rectangle.
    p.api.Disable(GL_SCISSOR_TEST);
    p.api.Disable(GL_BLEND);
    // Unbound so that a later index buffer binding does not change this vertex array.
    p.api.BindVertexArray(0);
    p.glErrors = gl::DrainErrors(p.api);
}

uint64_t ImGuiPass::LoadImage(const std::string& path, glm::ivec2* pixelSize) {
    if (!impl_->ready && !impl_->Build()) return 0;
    const GLuint name = impl_->images->Get(path, pixelSize);
    // The cache's white texture stands for a failed load, so it is reported as 0.
    return name == impl_->images->White() ? 0 : name;
}

int ImGuiPass::LastGlErrors() const { return impl_->glErrors; }

}  // namespace engine
