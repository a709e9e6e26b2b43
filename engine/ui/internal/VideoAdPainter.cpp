/*
 * Paints one frame of a made-up video ad purely from the view it is given: every movement is
 * computed from the elapsed seconds, so the same view and window give the same picture.
 * PaintVideoAd builds a Canvas and passes it through the layers from back to front: sky, island,
 * plane, texts, countdown and close button. That order keeps the controls on top of the scene.
 * Positions are mostly fractions of the window and sizes are multiples of the Canvas unit, so the
 * scene spreads to fit while its shapes keep their proportions.
 */
#include "engine/ui/internal/VideoAdPainter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine::detail {

namespace {

// The window's shorter side counts as this many units, in portrait and landscape alike: at 720 px
// one unit is two thirds of a pixel.
constexpr float kReferenceShortSide = 1080.0f;

ImU32 Rgba(int r, int g, int b, int a = 255) { return IM_COL32(r, g, b, a); }

// Smooth 0..1 ramp of `t` between `from` and `to`.
float Ease(float t, float from, float to) {
    // The cubic is flat at both ends, so motion starts and stops gently. Ease(1.0, 0.6, 1.4) is
    // halfway and gives 0.5; a quarter of the way gives about 0.16.
    const float x = std::clamp((t - from) / (to - from), 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

struct Canvas {
    ImDrawList* list;
    ImVec2 size;
    float u;  // window pixels per reference pixel
    // Takes fractions of the window; values below 0 or above 1 land outside it, which lets things
    // enter and leave.
    ImVec2 At(float fx, float fy) const { return ImVec2(size.x * fx, size.y * fy); }
};

void PaintSky(const Canvas& c, float t) {
    c.list->AddRectFilledMultiColor(ImVec2(0, 0), c.size, Rgba(63, 124, 255), Rgba(63, 124, 255), Rgba(143, 211, 240),
                                    Rgba(143, 211, 240));
    const ImVec2 sun = c.At(0.8f, 0.3f);
    // The halo swells and shrinks by 6% about every 2.1 seconds.
    const float glow = 1.0f + 0.06f * std::sin(t * 3.0f);
    c.list->AddCircleFilled(sun, 150.0f * c.u * glow, Rgba(255, 236, 170, 70), 48);
    c.list->AddCircleFilled(sun, 95.0f * c.u, Rgba(255, 214, 102), 48);
    for (int i = 0; i < 4; ++i) {  // clouds drifting left at different speeds
        const float speed = 0.04f + 0.02f * float(i);
        // The staggered starts are folded into a lap of 1.5 window widths, then shifted left by
        // 0.2. Cloud 1 starts at 1.67, which folds to 0.17 and places it at -0.03.
        const float x = std::fmod(1.3f - speed * t + 0.37f * float(i), 1.5f) - 0.2f;
        const ImVec2 at = c.At(x, 0.18f + 0.12f * float(i % 3));
        const float r = (50.0f + 12.0f * float(i)) * c.u;
        for (float dx : {-1.0f, 0.0f, 1.0f})
            c.list->AddCircleFilled(ImVec2(at.x + dx * r, at.y + (dx == 0.0f ? -r * 0.35f : 0.0f)), r, Rgba(255, 255, 255, 230), 32);
    }
}

void PaintIsland(const Canvas& c, float t) {
    const float sea = c.size.y * 0.72f;
    c.list->AddRectFilled(ImVec2(0, sea), c.size, Rgba(59, 182, 232));
    for (int i = 0; i < 6; ++i) {  // wave crests
        // A crest travels from -0.1 to 1.1 and is 0.08 wide, so it is outside the window at both
        // ends and its jump back goes unseen.
        const float x = std::fmod(float(i) * 0.21f + t * 0.03f, 1.2f) - 0.1f;
        c.list->AddRectFilled(c.At(x, 0.78f + 0.04f * float(i % 3)), c.At(x + 0.08f, 0.785f + 0.04f * float(i % 3)),
                              Rgba(255, 255, 255, 150), 4.0f * c.u);
    }
    const ImVec2 centre(c.size.x * 0.5f, sea);
    // Half the island's width. The cap stops it stretching across a wide window, and the
    // terminal's horizontal measures are fractions of it.
    const float w = std::min(c.size.x * 0.42f, 700.0f * c.u);
    c.list->AddRectFilled(ImVec2(centre.x - w, sea - 30 * c.u), ImVec2(centre.x + w, sea + 30 * c.u), Rgba(234, 220, 194),
                          30 * c.u);
    // The terminal: a hall, a glass front and a control tower.
    c.list->AddRectFilled(ImVec2(centre.x - w * 0.7f, sea - 170 * c.u), ImVec2(centre.x + w * 0.5f, sea - 20 * c.u),
                          Rgba(255, 255, 255), 26 * c.u);
    c.list->AddRectFilled(ImVec2(centre.x - w * 0.62f, sea - 140 * c.u), ImVec2(centre.x + w * 0.42f, sea - 70 * c.u),
                          Rgba(120, 170, 255), 14 * c.u);
    c.list->AddRectFilled(ImVec2(centre.x + w * 0.58f, sea - 330 * c.u), ImVec2(centre.x + w * 0.68f, sea - 20 * c.u),
                          Rgba(255, 255, 255), 10 * c.u);
    c.list->AddRectFilled(ImVec2(centre.x + w * 0.52f, sea - 380 * c.u), ImVec2(centre.x + w * 0.74f, sea - 320 * c.u),
                          Rgba(51, 57, 90), 18 * c.u);
    // Lit for the first half of each second.
    const bool blink = std::fmod(t, 1.0f) < 0.5f;
    c.list->AddCircleFilled(ImVec2(centre.x + w * 0.63f, sea - 395 * c.u), 12 * c.u, blink ? Rgba(255, 90, 79) : Rgba(120, 60, 60), 16);
}

void PaintPlane(const Canvas& c, float t, float length) {
    // Crosses from a fifth of a window left of the view to a fifth right of it in exactly the
    // video's length, passing the middle at half time.
    const float x = -0.2f + 1.4f * Ease(t, 0.0f, length);
    const ImVec2 at = c.At(x, 0.42f - 0.05f * std::sin(t * 2.2f));
    const float s = 1.4f * c.u;
    // Maps the plane's own coordinates to the window: the nose points to +x and negative y is up.
    // Moving `at` moves every part together.
    auto P = [&](float dx, float dy) { return ImVec2(at.x + dx * s, at.y + dy * s); };
    // Drawn before the body, which hides its root; the near wing comes after and overlaps the
    // body.
    c.list->AddTriangleFilled(P(-20, 0), P(40, 0), P(-50, 80), Rgba(210, 222, 240));    // far wing
    c.list->AddRectFilled(P(-110, -24), P(120, 24), Rgba(255, 255, 255), 24 * s);        // body
    c.list->AddTriangleFilled(P(-110, -20), P(-70, -20), P(-120, -80), Rgba(255, 138, 91));  // tail
    c.list->AddTriangleFilled(P(-20, 0), P(40, 0), P(-40, -70), Rgba(235, 242, 255));   // near wing
    for (int i = 0; i < 5; ++i) c.list->AddCircleFilled(P(-60.0f + 30.0f * float(i), -6), 6 * s, Rgba(63, 124, 255), 12);
    c.list->AddCircleFilled(P(104, -4), 10 * s, Rgba(51, 57, 90), 12);  // cockpit
}

void PaintTexts(const Canvas& c, const UiFonts& fonts, float t, float dp) {
    // The Canvas unit serves as the text scale, so font sizes here are in the same reference
    // pixels as the shapes.
    Paint paint{c.list, &fonts, c.u, dp};
    // The texts fade in between 0.6 and 1.4 seconds; at 1.0 they are about half opaque.
    const float appear = Ease(t, 0.6f, 1.4f);
    TextStyle title;
    title.pixels = TextPixels(paint, 120.0f);
    title.color = IM_COL32(255, 255, 255, int(255 * appear));
    title.outline = IM_COL32(29, 47, 122, int(140 * appear));
    // Repeats PaintIsland's horizon and the depth of its sand, so a change there has to be made
    // here too.
    const float top = c.size.y * 0.72f + 30 * c.u;  // on the sea, below the island
    PaintText(paint, "LAYOVER", UiRect{{0, top}, {c.size.x, 130 * c.u}}, title);
    TextStyle line = title;
    line.pixels = TextPixels(paint, 52.0f);
    line.outline = IM_COL32(29, 47, 122, int(120 * appear));
    PaintText(paint, "Run the busiest stopover on the sea", UiRect{{0, top + 140 * c.u}, {c.size.x, 60 * c.u}}, line);
}

void PaintCountdown(const Canvas& c, const UiFonts& fonts, const VideoAdView& view, float dp) {
    Paint paint{c.list, &fonts, c.u, dp};
    const ImVec2 min(40 * c.u, 40 * c.u);
    const ImVec2 max(min.x + 440 * c.u, min.y + 110 * c.u);
    // The radius is half the 110 unit height, which makes the box a pill.
    c.list->AddRectFilled(min, max, Rgba(29, 35, 64, 200), 55 * c.u);
    TextStyle style;
    style.pixels = TextPixels(paint, 46.0f);
    style.color = IM_COL32_WHITE;
    const std::string text = view.secondsLeft > 0 ? "Reward in " + std::to_string(view.secondsLeft) + " s" : "Reward earned!";
    PaintText(paint, text, UiRect{{min.x, min.y}, {max.x - min.x, max.y - min.y}}, style);
    // Progress along the bottom edge.
    const float bar = 18.0f * c.u;
    // The floor avoids dividing by a zero length, and the clamp stops the bar at the window's edge
    // if time runs past the end.
    const float done = std::clamp(view.seconds / std::max(view.length, 0.01f), 0.0f, 1.0f);
    c.list->AddRectFilled(ImVec2(0, c.size.y - bar), c.size, Rgba(29, 35, 64, 160));
    c.list->AddRectFilled(ImVec2(0, c.size.y - bar), ImVec2(c.size.x * done, c.size.y), Rgba(255, 201, 77));
}

void PaintClose(const Canvas& c, const VideoAdView& view, float dp) {
    // Place and size come from VideoAds, so the drawn circle follows any change to the button's
    // rect.
    const UiRect rect = VideoAds::CloseButtonRect(glm::vec2(c.size.x, c.size.y), dp);
    const ImVec2 centre(rect.Center().x, rect.Center().y);
    const float r = rect.size.x * 0.5f;
    c.list->AddCircleFilled(ImVec2(centre.x, centre.y + 5 * c.u), r, Rgba(20, 24, 48, 70), 40);
    c.list->AddCircleFilled(centre, r, view.closePressed ? Rgba(200, 204, 214) : Rgba(255, 255, 255, 235), 40);
    const float arm = r * 0.38f;
    const ImU32 ink = Rgba(51, 57, 90);
    const float thick = std::max(3.0f, r * 0.16f);
    c.list->AddLine(ImVec2(centre.x - arm, centre.y - arm), ImVec2(centre.x + arm, centre.y + arm), ink, thick);
    c.list->AddLine(ImVec2(centre.x - arm, centre.y + arm), ImVec2(centre.x + arm, centre.y - arm), ink, thick);
}

}  // namespace

void PaintVideoAd(ImDrawList* list, const UiFonts& fonts, const VideoAdView& view, ImVec2 window, float dp) {
    if (!view.showing) return;
    const Canvas c{list, window, std::min(window.x, window.y) / kReferenceShortSide};
    PaintSky(c, view.seconds);
    PaintIsland(c, view.seconds);
    PaintPlane(c, view.seconds, view.length);
    PaintTexts(c, fonts, view.seconds, dp);
    PaintCountdown(c, fonts, view, dp);
    PaintClose(c, view, dp);
}

}  // namespace engine::detail
