#include "engine/render/MeshCache.h"

#include <cstring>
#include <functional>

#include <glm/geometric.hpp>

namespace engine::gl {

namespace {

// std::bit_cast is missing from the browser build's C++ library.
uint32_t Bits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

}  // namespace

size_t MeshCache::KeyHash::operator()(const PrimitiveKey& k) const {
    size_t h = static_cast<size_t>(static_cast<uint64_t>(k.primitive) * 0x9E3779B97F4A7C15ull);
    // Mixing in the running hash makes order count, so shapes (1, 2, 3) and (2, 1, 3) normally
    // land on different values.
    auto mix = [&h](uint32_t v) { h ^= v + 0x9E3779B9u + (h << 6) + (h >> 2); };
    mix(Bits(k.shape.x));
    mix(Bits(k.shape.y));
    mix(Bits(k.shape.z));
    mix(Bits(k.radius));
    mix(static_cast<uint32_t>(k.segments));
    return h;
}

MeshCache::MeshCache(const Api& api) : api_(api) {
    api_.GenBuffers(1, &vertexBuffer_);
    api_.GenBuffers(1, &indexBuffer_);
}

MeshCache::~MeshCache() {
    api_.DeleteBuffers(1, &vertexBuffer_);
    api_.DeleteBuffers(1, &indexBuffer_);
}

size_t MeshCache::KeyHash::operator()(const std::vector<PrimitiveKey>& keys) const {
    size_t h = keys.size();
    for (const PrimitiveKey& k : keys) h ^= (*this)(k) + 0x9E3779B9u + (h << 6) + (h >> 2);
    return h;
}

// Adds `mesh` to the shared buffers, extending `slot` (whose id is set) to
// cover it; `part` >= 0 replaces the u coordinates.
MeshSlot MeshCache::Append(const MeshData& mesh, float part, MeshSlot slot) {
    // Indices are absolute in the shared buffer: GLES 3.0 has no base-vertex draws.
    const auto base = static_cast<uint32_t>(vertices_.size());
    if (slot.indexCount == 0) slot.firstIndex = static_cast<uint32_t>(indices_.size());
    slot.indexCount += static_cast<uint32_t>(mesh.indices.size());
    vertices_.insert(vertices_.end(), mesh.vertices.begin(), mesh.vertices.end());
    if (part >= 0.0f)
        for (size_t i = base; i < vertices_.size(); ++i) vertices_[i].uv = glm::vec2(part, 0.0f);
    for (const uint32_t i : mesh.indices) indices_.push_back(base + i);
    dirty_ = true;
    return slot;
}

const MeshSlot& MeshCache::Get(const PrimitiveKey& key) {
    if (auto it = slots_.find(key); it != slots_.end()) return it->second;
    const MeshData mesh = BuildPrimitive(key);
    MeshSlot slot;
    slot.id = static_cast<uint32_t>(MeshCount());
    slot = Append(mesh, -1.0f, slot);
    slot.boundsCenter = (mesh.boundsMin + mesh.boundsMax) * 0.5f;
    slot.boundsRadius = glm::length(mesh.boundsMax - mesh.boundsMin) * 0.5f;
    return slots_.emplace(key, slot).first->second;
}

const MeshSlot& MeshCache::GetMerged(std::span<const PrimitiveKey> parts) {
    std::vector<PrimitiveKey> keys(parts.begin(), parts.end());
    if (auto it = merged_.find(keys); it != merged_.end()) return it->second;
    MeshSlot slot;
    slot.id = static_cast<uint32_t>(MeshCount());
    // Parts are placed by their own matrices: the bounds are left to the group.
    for (size_t i = 0; i < keys.size(); ++i) slot = Append(BuildPrimitive(keys[i]), static_cast<float>(i), slot);
    return merged_.emplace(std::move(keys), slot).first->second;
}

bool MeshCache::Upload() {
    if (!dirty_) return false;
    api_.BindVertexArray(0);  // the index binding below must not land in a vertex array
    api_.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Sends the whole array, not just the new part, so the CPU copy must be kept. The buffer name
    // stays the same.
    api_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(MeshVertex)), vertices_.data(),
                    GL_STATIC_DRAW);
    api_.BindBuffer(GL_ARRAY_BUFFER, 0);
    api_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    api_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)),
                    indices_.data(), GL_STATIC_DRAW);
    api_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    dirty_ = false;
    return true;
}

}  // namespace engine::gl
