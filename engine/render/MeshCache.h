#pragma once

// Engine-internal: every primitive mesh in one vertex and one index buffer,
// so drawing any of them needs no buffer or vertex-array switch.

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/Gl.h"
#include "engine/render/PrimitiveMesh.h"

namespace engine::gl {

/// Where one mesh sits in the shared buffers.
struct MeshSlot {
    uint32_t id = 0;           ///< small number for sorting draws
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    glm::vec3 boundsCenter{0.0f};  ///< mesh space [m]
    float boundsRadius = 0.0f;     ///< mesh space [m]
};

/// Builds each distinct primitive once and keeps it.
class MeshCache {
public:
    explicit MeshCache(const Api& api);
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    /// The slot for `key`, building the mesh on first use.
    const MeshSlot& Get(const PrimitiveKey& key);
    /// The slot for the shapes of `parts` in one mesh, building it on first use.
    /// Each vertex carries its part's number (0, 1, ...) in its u coordinate, so
    /// a merged mesh takes no texture.
    const MeshSlot& GetMerged(std::span<const PrimitiveKey> parts);
    /// Uploads meshes added since the last call; true if the buffers were replaced.
    bool Upload();
    GLuint VertexBuffer() const { return vertexBuffer_; }
    GLuint IndexBuffer() const { return indexBuffer_; }
    size_t MeshCount() const { return slots_.size() + merged_.size(); }

private:
    struct KeyHash {
        size_t operator()(const PrimitiveKey& k) const;
        size_t operator()(const std::vector<PrimitiveKey>& keys) const;
    };
    MeshSlot Append(const MeshData& mesh, float part, MeshSlot slot);

    const Api& api_;
    std::unordered_map<PrimitiveKey, MeshSlot, KeyHash> slots_;
    std::unordered_map<std::vector<PrimitiveKey>, MeshSlot, KeyHash> merged_;
    std::vector<MeshVertex> vertices_;
    std::vector<uint32_t> indices_;
    bool dirty_ = false;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
};

}  // namespace engine::gl
