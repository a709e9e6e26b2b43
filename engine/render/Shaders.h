#pragma once

// Engine-internal: GLSL bodies shared by desktop GL 3.3 core and GLES 3.0.
// ShaderPrelude() supplies the #version line (and precisions on GLES), so
// nothing here may use features outside the common subset: no
// layout(binding), no texture gathers, no base-vertex draws.

#include <string_view>

namespace engine::shaders {

/// The light of surfaces, `vec3 Light(n, world, out add)` with its uniforms:
/// put in front of both surface bodies.
extern const std::string_view kSurfaceLight;

/// Lit and unlit surfaces, instanced: per-vertex position/normal/uv
/// (locations 0-2), per-instance model matrix (3-6), colour (7),
/// uv tiling (8) and params (9: x = emission).
extern const std::string_view kSurfaceVertex;
extern const std::string_view kSurfaceFragment;

/// Animated water on a plane mesh; one draw per water renderer.
extern const std::string_view kWaterVertex;
extern const std::string_view kWaterFragment;

/// Soft ground shadows, instanced on a unit quad.
extern const std::string_view kShadowVertex;
extern const std::string_view kShadowFragment;

/// Camera-facing particles, instanced on a unit quad.
extern const std::string_view kParticleVertex;
extern const std::string_view kParticleFragment;

/// World labels from a signed-distance font atlas.
extern const std::string_view kLabelVertex;
extern const std::string_view kLabelFragment;

/// Copies the resolved scene to the window with an optional vignette.
extern const std::string_view kPresentVertex;
extern const std::string_view kPresentFragment;

/// Dear ImGui draw lists.
extern const std::string_view kUiVertex;
extern const std::string_view kUiFragment;

}  // namespace engine::shaders
