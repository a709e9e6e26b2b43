/*
 * Turns widgets already placed in window pixels into shapes and text on a Dear ImGui draw list.
 * UiFonts bakes its fonts first, because PaintText picks one of them through the Paint value that
 * also carries the list, the screen scale and the pixels per dp. Authored sizes are multiplied by
 * the scale, while borders, shadow drops and the smallest text size follow dp. The widget painters
 * share the text, colour and rounded-rect helpers; the joystick and haptic painters take a list
 * and dp directly. Later shapes cover earlier ones, so the order of draw calls within a painter is
 * its stacking order.
 */
#include "engine/ui/internal/ScreenPainter.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <utility>

#include "engine/platform/Log.h"
#include "engine/ui/Joystick.h"

namespace engine::detail {

namespace {

// Baked glyph heights, pixels; a phone's large captions scale down from the top one.
constexpr std::array kBakedSizes = {20.0f, 30.0f, 44.0f, 64.0f, 88.0f};

ImVec2 V(glm::vec2 v) { return ImVec2(v.x, v.y); }

Color Darken(Color c, float factor) { return Color{c.r * factor, c.g * factor, c.b * factor, c.a}; }

// The weights add up to 1, and the result is squeezed into 0.15..0.95: black becomes 0.15 and
// white 0.95, so a disabled button still shows its shading. Alpha is kept, so a clear button stays
// clear when greyed.
Color Greyed(Color c) {
    const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    return Color{grey * 0.8f + 0.15f, grey * 0.8f + 0.15f, grey * 0.8f + 0.15f, c.a};
}

// Load asks this before handing the path to ImGui, whose own loader treats a missing file as a
// programming error.
bool Readable(const std::string& path) { return std::ifstream(path, std::ios::binary).good(); }

// Lines of `text` as [begin, end) ranges, broken at "\n" and, when wrapping, at `width`.
std::vector<std::pair<const char*, const char*>> SplitLines(const ImFont& font, float pixels, std::string_view text,
                                                            float width, bool wrap) {
    // The ranges point into `text` and hold only while its storage lives. An empty line gives an
    // empty range and so keeps its height: "a\n" yields two lines, the second one empty.
    std::vector<std::pair<const char*, const char*>> lines;
    const char* s = text.data();
    const char* end = s + text.size();
    for (;;) {
        const char* lineEnd = std::find(s, end, '\n');
        if (!wrap || s == lineEnd) lines.emplace_back(s, lineEnd);
        while (wrap && s < lineEnd) {
            // ImGui expects the scale relative to the baked height here, while `width` stays in
            // drawn pixels.
            const char* cut = font.CalcWordWrapPositionA(pixels / font.FontSize, s, lineEnd, width);
            if (cut <= s) cut = s + 1;  // a word wider than the rect still advances
            lines.emplace_back(s, cut);
            s = cut;
            while (s < lineEnd && *s == ' ') ++s;
        }
        if (lineEnd == end) return lines;
        s = lineEnd + 1;
    }
}

// ImGui text has no outline, so eight copies shifted sideways, up, down and diagonally are drawn
// first and the fill goes over them. The shift is 6% of the glyph height, at least a pixel: 3 px
// for 50 px text. An outlined run therefore costs nine text draws.
void PaintRun(const Paint& paint, ImFont* font, ImVec2 at, const char* b, const char* e, const TextStyle& style) {
    if (style.outline != 0) {
        const float o = std::max(1.0f, style.pixels * 0.06f);
        for (ImVec2 d : {ImVec2(-o, 0), ImVec2(o, 0), ImVec2(0, -o), ImVec2(0, o), ImVec2(-o, -o), ImVec2(o, -o),
                         ImVec2(-o, o), ImVec2(o, o)})
            paint.list->AddText(font, style.pixels, ImVec2(at.x + d.x, at.y + d.y), style.outline, b, e);
    }
    paint.list->AddText(font, style.pixels, at, style.color, b, e);
}

}  // namespace

// Fonts are appended in the rising order of kBakedSizes, which Pick relies on, and Pick needs at
// least one of them. The atlas is built once, after the last font is added.
void UiFonts::Load(ImFontAtlas& atlas, const std::string& ttfPath) {
    const bool haveFile = Readable(ttfPath);
    if (!haveFile) Log::Warning("screens: font " + ttfPath + " not found; using ImGui's built-in font");
    for (float size : kBakedSizes) {
        ImFontConfig config;
        config.OversampleH = size <= 20.0f ? 2 : 1;  // large glyphs gain nothing from it but atlas space
        config.OversampleV = 1;
        config.PixelSnapH = true;
        config.SizePixels = size;
        ImFont* font = haveFile ? atlas.AddFontFromFileTTF(ttfPath.c_str(), size, &config) : atlas.AddFontDefault(&config);
        fonts_.push_back(font);
    }
    atlas.Build();
}

// Takes the smallest baked font that is at least 90% of the wanted height, so glyphs are enlarged
// only slightly before the next size takes over. 48 px needs 43.2 and gets the 44 font; 50 px
// needs 45 and gets 64. Above the range the largest one is stretched.
ImFont* UiFonts::Pick(float pixels) const {
    for (ImFont* font : fonts_)
        if (font->FontSize >= pixels * 0.9f) return font;
    return fonts_.back();
}

// Channels are clamped and then rounded to the nearest byte: 0.92 becomes 234.6 and is stored as
// 235. `alphaScale` fades the colour without touching its RGB.
ImU32 ToU32(Color c, float alphaScale) {
    auto byte = [](float v) { return static_cast<ImU32>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alphaScale));
}

// The floor is in dp, so text on a strongly shrunken screen stops shrinking with it.
// BuildTextInput sizes its editor text through this as well, which keeps fields and labels
// consistent.
float TextPixels(const Paint& paint, float referencePixels) {
    return std::max(referencePixels * paint.scale, kMinTextDp * paint.dp);
}

void PaintText(const Paint& paint, std::string_view text, const UiRect& rect, const TextStyle& style) {
    if (text.empty()) return;
    ImFont* font = paint.fonts->Pick(style.pixels);
    const auto lines = SplitLines(*font, style.pixels, text, rect.size.x, style.wrap);
    // The line pitch equals the glyph height, and the block is centred: three 40 px lines around y
    // = 300 start at 240. Nothing clips here, so a block taller than the rect sticks out equally
    // above and below.
    float y = rect.Center().y - style.pixels * float(lines.size()) * 0.5f;
    for (const auto& [b, e] : lines) {
        const float width = font->CalcTextSizeA(style.pixels, FLT_MAX, 0.0f, b, e).x;
        float x = rect.min.x;
        if (style.align == TextAlign::Center) x = rect.Center().x - width * 0.5f;
        if (style.align == TextAlign::Right) x = rect.Max().x - width;
        PaintRun(paint, font, ImVec2(x, y), b, e, style);
        y += style.pixels;
    }
}

void PaintPanel(const Paint& paint, const Panel& panel, const UiRect& rect) {
    // A clear panel leaves out its shadow too, so it can serve as a pure layout group.
    if (panel.color.a <= 0.0f) return;
    // Capped at half the shorter side, where the ends become full half circles.
    const float rounding = std::min(panel.cornerRadius * paint.scale, std::min(rect.size.x, rect.size.y) * 0.5f);
    if (panel.shadow) {
        const ImVec2 drop(0.0f, 6.0f * paint.dp);
        // The shadow fades with the panel: at the default alpha of 0.92 its own alpha is 55
        // instead of 60.
        paint.list->AddRectFilled(ImVec2(rect.min.x, rect.min.y + drop.y), ImVec2(rect.Max().x, rect.Max().y + drop.y),
                                  IM_COL32(20, 24, 48, static_cast<int>(60 * panel.color.a)), rounding);
    }
    paint.list->AddRectFilled(V(rect.min), V(rect.Max()), ToU32(panel.color), rounding);
}

void PaintLabel(const Paint& paint, const Label& label, const UiRect& rect) {
    TextStyle style;
    style.pixels = TextPixels(paint, label.fontSize);
    style.color = ToU32(label.color);
    // PaintRun tests the whole packed value against 0, so a clear colour with non-zero RGB has to
    // be turned into 0 here to skip the outline copies.
    style.outline = label.outlineColor.a > 0.0f ? ToU32(label.outlineColor) : 0;
    style.align = label.align;
    style.wrap = label.wrap;
    PaintText(paint, label.text, rect, style);
}

namespace {

// The corner rounding ImGui draws a rect of `min`..`max` with (it keeps the
// corners a pixel short of meeting).
float DrawnRounding(ImVec2 min, ImVec2 max, float rounding) {
    // A 100 by 40 px rect asked for 40 gets min(40, 49, 19) = 19.
    return std::max(0.0f, std::min({rounding, (max.x - min.x) * 0.5f - 1.0f, (max.y - min.y) * 0.5f - 1.0f}));
}

// A rounded rect from `min` to `max` that shows only below `shownBelow`
// (an opaque shape of the same width lies over the rest): only that band is
// drawn, with the same bottom corners, so the hidden part costs no blended fill.
void PaintBottomBand(const Paint& paint, ImVec2 min, ImVec2 max, float shownBelow, ImU32 color, float rounding) {
    const float drawn = DrawnRounding(min, max, rounding);
    const float top = shownBelow - 1.0f;  // a pixel of overlap keeps the band's top fringe hidden
    // Falls back to the full rect when there is no rounding, when the cut would run through the
    // top corners, or when the band is too short for its bottom corners. With y from 0 to 100,
    // corners of 20 and `shownBelow` 70, the band starts at 69 and has 30 px to hold them, so it
    // is used.
    if (drawn <= 0.0f || top < min.y + drawn || max.y - top - 1.0f < drawn) {
        paint.list->AddRectFilled(min, max, color, rounding);
        return;
    }
    paint.list->AddRectFilled(ImVec2(min.x, top), max, color, drawn, ImDrawFlags_RoundCornersBottom);
}

// A face sitting on a darker lip; pressing pushes the face down onto it.
// Returns the face's rect, where the caption goes. Over an opaque face the
// lip and the shadow under it are drawn only where they show below it.
UiRect PaintButtonBody(const Paint& paint, const Button& button, const UiRect& rect, Color base) {
    // The lip is 9% of the height, held between 2 and 12 dp. At 100 px and 2 px per dp it is 9 px;
    // a press sinks the face 6.75 px, which leaves 2.25 px of lip in view. The face keeps its
    // height either way.
    const float lip = std::clamp(rect.size.y * 0.09f, 2.0f * paint.dp, 12.0f * paint.dp);
    const float sink = button.IsPressed() ? lip * 0.75f : 0.0f;
    const Color face = button.IsPressed() ? Darken(base, 0.9f) : base;
    const float rounding = std::min(button.cornerRadius * paint.scale, (rect.size.y - lip) * 0.5f);
    const ImVec2 min = V(rect.min), max = V(rect.Max());
    const ImVec2 faceMin(min.x, min.y + sink), faceMax(max.x, max.y - lip + sink);
    // Decides whether hidden parts may be skipped: through a translucent face the lip and shadow
    // remain visible, so they must then be drawn whole.
    const bool opaque = base.a >= 1.0f;
    const ImVec2 shadowMin(min.x, min.y + lip * 1.4f), shadowMax(max.x, max.y + lip * 0.6f);
    const ImU32 shadow = IM_COL32(20, 24, 48, 50);
    const ImVec2 lipMin(min.x, min.y + lip);
    // The lip hides the shadow down to where its own bottom corners begin; the face hides the lip likewise.
    if (opaque)
        PaintBottomBand(paint, shadowMin, shadowMax, max.y - DrawnRounding(lipMin, max, rounding), shadow, rounding);
    else
        paint.list->AddRectFilled(shadowMin, shadowMax, shadow, rounding);
    if (opaque)
        PaintBottomBand(paint, lipMin, max, faceMax.y - DrawnRounding(faceMin, faceMax, rounding),
                        ToU32(Darken(base, 0.7f)), rounding);
    else
        paint.list->AddRectFilled(lipMin, max, ToU32(Darken(base, 0.7f)), rounding);
    paint.list->AddRectFilled(faceMin, faceMax, ToU32(face), rounding);
    // The inset keeps the shine, a faint white band over the top 42% of the face, clear of the
    // rounded corners.
    const float inset = std::max(rounding * 0.35f, 3.0f * paint.dp);
    paint.list->AddRectFilled(ImVec2(faceMin.x + inset, faceMin.y + 2.0f * paint.dp),
                              ImVec2(faceMax.x - inset, faceMin.y + (faceMax.y - faceMin.y) * 0.42f),
                              IM_COL32(255, 255, 255, 34), rounding * 0.7f, ImDrawFlags_RoundCornersTop);
    // This rect includes the sink, so the caption and icon move down with the pressed face.
    return UiRect{{faceMin.x, faceMin.y}, {faceMax.x - faceMin.x, faceMax.y - faceMin.y}};
}

}  // namespace

void PaintButton(const Paint& paint, const Button& button, const UiRect& rect, ImTextureID icon) {
    const Color base = button.interactable ? button.color : Greyed(button.color);
    // A clear face is a bare press area (a dialog's backdrop): no lip, shadow or shine.
    UiRect caption = base.a > 0.0f ? PaintButtonBody(paint, button, rect, base) : rect;
    // The icon takes its room from the left of the caption: on a 100 px high face it is 62 px wide
    // after a 30 px gap, and the text is laid out in the width left after those 92 px.
    if (icon) {
        const float side = caption.size.y * 0.62f;
        const float gap = caption.size.y * 0.3f;
        const ImVec2 at(caption.min.x + gap, caption.Center().y - side * 0.5f);
        paint.list->AddImage(icon, at, ImVec2(at.x + side, at.y + side));
        caption.min.x += gap + side;
        caption.size.x -= gap + side;
    }
    TextStyle style;
    style.pixels = TextPixels(paint, button.fontSize);
    style.color = ToU32(button.textColor);
    // Derived from the face colour, alpha included, so a caption on a clear face gets no visible
    // outline.
    style.outline = ToU32(Darken(base, 0.55f), 0.85f);
    PaintText(paint, button.text, caption, style);
}

namespace {

// The rect's corners turned `degrees` clockwise about its centre, from the top-left on.
std::array<ImVec2, 4> TurnedCorners(const UiRect& rect, float degrees) {
    // `x` and `y` are the rect's own axes after the turn. At 90 degrees they are (0, 1) and (-1,
    // 0), so the top-left corner of a 100 by 40 rect lands 20 px right of and 50 px above the
    // centre.
    const float a = degrees * 3.14159265f / 180.0f;
    const glm::vec2 c = rect.Center(), h = rect.size * 0.5f;
    const glm::vec2 x(std::cos(a), std::sin(a)), y(-std::sin(a), std::cos(a));  // +y is down, so this turns clockwise
    std::array<ImVec2, 4> corners;
    const glm::vec2 signs[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) corners[i] = V(c + x * (signs[i].x * h.x) + y * (signs[i].y * h.y));
    return corners;
}

}  // namespace

void PaintImage(const Paint& paint, const Image& image, const UiRect& rect, ImTextureID texture) {
    // Quads cannot be rounded, so this path ignores `cornerRadius`. The corner order from
    // TurnedCorners must match the texture coordinates, or the picture would be mirrored or
    // twisted.
    if (image.rotation != 0.0f) {
        const auto q = TurnedCorners(rect, image.rotation);
        if (texture)
            paint.list->AddImageQuad(texture, q[0], q[1], q[2], q[3], ImVec2(0, 0), ImVec2(1, 0), ImVec2(1, 1), ImVec2(0, 1),
                                     ToU32(image.color));
        else if (image.color.a > 0.0f)
            paint.list->AddQuadFilled(q[0], q[1], q[2], q[3], ToU32(image.color));
        return;
    }
    const float rounding = image.cornerRadius * paint.scale;
    if (texture)
        paint.list->AddImageRounded(texture, V(rect.min), V(rect.Max()), ImVec2(0, 0), ImVec2(1, 1),
                                    ToU32(image.color), rounding);
    else if (image.color.a > 0.0f)
        paint.list->AddRectFilled(V(rect.min), V(rect.Max()), ToU32(image.color), rounding);
}

// The border is a full rect in the edge colour with a smaller fill on top, so a translucent fill
// lets the edge colour through. The inner radius shrinks by the border width to keep the edge even
// around corners. It has to be drawn before the ImGui input, whose text goes over it.
void PaintFieldBack(const Paint& paint, const TextInput& input, const UiRect& rect, bool editing) {
    const float rounding = std::min(input.cornerRadius * paint.scale, rect.size.y * 0.5f);
    const float border = 3.0f * paint.dp;
    const ImU32 edge = editing ? IM_COL32(61, 139, 255, 255) : IM_COL32(205, 211, 223, 255);
    paint.list->AddRectFilled(V(rect.min), V(rect.Max()), edge, rounding);
    paint.list->AddRectFilled(ImVec2(rect.min.x + border, rect.min.y + border),
                              ImVec2(rect.Max().x - border, rect.Max().y - border), ToU32(input.color),
                              std::max(rounding - border, 0.0f));
}

void PaintToggle(const Paint& paint, const Toggle& toggle, const UiRect& rect, ImTextureID image) {
    const Color tint = toggle.isOn ? toggle.onColor : toggle.offColor;
    if (image) {
        paint.list->AddImage(image, V(rect.min), V(rect.Max()), ImVec2(0, 0), ImVec2(1, 1), ToU32(tint));
        return;
    }
    // The pill's ends are half circles, and the knob is centred on one of them. For 200 by 80 px
    // at 2 px per dp the knob's radius is 32, and its centre is 40 px from the left when off and
    // 160 px when on.
    const float radius = rect.size.y * 0.5f;
    paint.list->AddRectFilled(V(rect.min), V(rect.Max()), ToU32(tint), radius);
    const float knob = std::max(radius - 4.0f * paint.dp, 1.0f);
    const float x = toggle.isOn ? rect.Max().x - radius : rect.min.x + radius;
    const ImVec2 centre(x, rect.Center().y);
    paint.list->AddCircleFilled(ImVec2(centre.x, centre.y + 2.0f * paint.dp), knob, IM_COL32(20, 24, 48, 60));
    paint.list->AddCircleFilled(centre, knob, IM_COL32_WHITE);
}

void PaintJoystick(ImDrawList* list, const JoystickView& view, float dp) {
    if (!view.visible) return;
    const ImVec2 base = V(view.base), knob = V(view.knob);
    list->AddCircleFilled(base, view.baseRadius, IM_COL32(20, 24, 48, 56));
    // Zero segments lets ImGui choose the count from the radius.
    list->AddCircle(base, view.baseRadius, IM_COL32(255, 255, 255, 150), 0, 3.0f * dp);
    list->AddCircleFilled(ImVec2(knob.x, knob.y + 3.0f * dp), view.knobRadius, IM_COL32(20, 24, 48, 70));
    list->AddCircleFilled(knob, view.knobRadius, IM_COL32(255, 255, 255, 235));
}

// Draws a glow along the four window edges that fades inwards over 28 dp. Strength above 1 counts
// as 1, and 0.5 gives an edge alpha of 105. The bands overlap in the corners, which makes those
// brighter.
void PaintHapticPulse(ImDrawList* list, ImVec2 window, float strength, float dp) {
    if (strength <= 0.0f) return;
    const float band = 28.0f * dp;
    const ImU32 solid = IM_COL32(255, 196, 46, static_cast<int>(210 * std::min(strength, 1.0f)));
    // Same RGB as `solid`, so the fade changes only in opacity and does not darken on the way.
    const ImU32 clear = IM_COL32(255, 196, 46, 0);
    // ImGui takes the corner colours clockwise from the upper left, so each call puts `solid` on
    // the two corners at the window's edge.
    list->AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(window.x, band), solid, solid, clear, clear);
    list->AddRectFilledMultiColor(ImVec2(0, window.y - band), window, clear, clear, solid, solid);
    list->AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(band, window.y), solid, clear, clear, solid);
    list->AddRectFilledMultiColor(ImVec2(window.x - band, 0), window, clear, solid, solid, clear);
}

}  // namespace engine::detail
