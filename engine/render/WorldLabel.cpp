/*
 * Lists a label with the scene's RenderSystem while it is enabled, and estimates its text size
 * without a font.
 */
#include "engine/render/WorldLabel.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void WorldLabel::RegisterFields(Fields<WorldLabel>& f) {
    f.Add("text", &WorldLabel::text);
    f.Add("color", &WorldLabel::color);
    f.Add("outlineColor", &WorldLabel::outlineColor);
    f.Add("outlineWidth", &WorldLabel::outlineWidth);
    f.Add("height", &WorldLabel::height);
    f.Add("offset", &WorldLabel::offset);
    f.Add("onTop", &WorldLabel::onTop);
}

// The rim counts on both sides. "$1.5K" above "2/4" with a 0.12 outline gives 5 * 0.8 + 0.24 =
// 4.24 em by 2 * 1.15 + 0.24 = 2.54 em. Empty text still has the height of one line.
glm::vec2 WorldLabel::EstimatedSizeEm() const {
    constexpr float kAdvance = 0.8f;     // em per character: bold capitals and digits, a little wide
    constexpr float kLineHeight = 1.15f; // em per line
    size_t lines = 1, longest = 0, current = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++lines;
            current = 0;
            continue;
        }
        if ((c & 0xC0) != 0x80) longest = std::max(longest, ++current);  // count code points, not bytes
    }
    const float rim = 2.0f * std::max(outlineWidth, 0.0f);
    return {static_cast<float>(longest) * kAdvance + rim, static_cast<float>(lines) * kLineHeight + rim};
}

void WorldLabel::OnEnable() { GetScene().GetSystem<RenderSystem>().Add(*this); }

void WorldLabel::OnDisable() {
    // Looked up with FindSystem, as the scene may have no render system by now; then there is no
    // list to leave.
    if (RenderSystem* system = GetScene().FindSystem<RenderSystem>()) system->Remove(*this);
}

}  // namespace engine
