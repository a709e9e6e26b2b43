#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/ext/vector_int2.hpp>

namespace engine {

/// Writes RGBA pixels (rows from the top) as an RGB PNG file (alpha dropped).
/// False, with `error` naming the file, when it cannot be written.
bool SavePng(const std::string& path, const std::vector<uint8_t>& rgba, glm::ivec2 size, std::string& error);

}  // namespace engine
