// The headless debug view of a scene's navigation: a PNG seen from above and a text summary.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <stb/stb_image_write.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/NavWorldState.h"

namespace engine {
namespace {

// True only when every byte reached the file: a full disk shows on closing.
bool WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    // The stream's error bits stick, so this one test covers opening, writing and closing.
    return !out.fail();
}

// Upper bound for the longer image side; DumpTopView lowers the scale to keep to it.
constexpr int kMaxImageSide = 4096;  // pixels

struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb kBackground{32, 34, 38};
constexpr Rgb kFloorOutline{90, 90, 96};
constexpr Rgb kPolygon{70, 150, 170};
constexpr Rgb kPolygonEdge{95, 175, 195};
// For polygon edges with nothing beyond them, as opposed to edges shared with a neighbour.
constexpr Rgb kWallEdge{210, 240, 250};
constexpr Rgb kBlocker{150, 90, 60};
constexpr Rgb kObstacleOn{220, 50, 50};
constexpr Rgb kObstacleOff{230, 160, 60};
constexpr Rgb kAgent{80, 120, 255};
constexpr Rgb kHeading{255, 255, 255};
constexpr Rgb kWayToTarget{230, 220, 90};
constexpr Rgb kTarget{90, 230, 90};
constexpr Rgb kTrigger{235, 120, 230};

/// An RGB image over a rectangle of the world's top view (+X right, +Z up).
class Canvas {
public:
    // Sizes are rounded up so that a partly covered last row or column is kept: 10.2 units at 12
    // pixels per unit give 123 pixels. Each side has at least one pixel.
    Canvas(glm::vec2 min, glm::vec2 max, float scale) : min_(min), max_(max), scale_(scale) {
        width_ = std::max(1, static_cast<int>(std::ceil((max.x - min.x) * scale)));
        height_ = std::max(1, static_cast<int>(std::ceil((max.y - min.y) * scale)));
        pixels_.resize(static_cast<size_t>(width_ * height_) * 3);
        for (size_t i = 0; i < pixels_.size(); i += 3) Put(i, kBackground, 1.0f);
    }

    // Drops the height and flips z, because image rows run downwards. With min (-2, -1), max (8,
    // 4) and scale 10, a point at x = 0, z = 3 lands on pixel (20, 10).
    glm::vec2 ToPixel(glm::vec3 world) const {
        return glm::vec2((world.x - min_.x) * scale_, (max_.y - world.z) * scale_);
    }

    // Tests the centre of each pixel in the corners' bounding box, clipped to the image first so
    // that a shape reaching far outside costs no extra work. The corners may run either way round;
    // fewer than three draw nothing.
    void FillConvex(const std::vector<glm::vec2>& corners, Rgb color, float alpha) {
        if (corners.size() < 3) return;
        glm::vec2 lo = corners[0], hi = corners[0];
        for (glm::vec2 c : corners) {
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
        for (int y = std::max(0, static_cast<int>(lo.y)); y <= std::min(height_ - 1, static_cast<int>(hi.y)); ++y)
            for (int x = std::max(0, static_cast<int>(lo.x)); x <= std::min(width_ - 1, static_cast<int>(hi.x)); ++x)
                if (Inside(corners, glm::vec2(x + 0.5f, y + 0.5f))) Blend(x, y, color, alpha);
    }

    void Line(glm::vec2 a, glm::vec2 b, Rgb color) {
        // At least one step per pixel of length leaves no gaps: from (0, 0) to (3, 4) the length
        // is 5, so six points are set. Equal end points still mark one pixel, and the minimum of 1
        // avoids a division by zero.
        const int steps = std::max(1, static_cast<int>(std::ceil(glm::length(b - a))));
        for (int i = 0; i <= steps; ++i) {
            const glm::vec2 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps));
            Blend(static_cast<int>(p.x), static_cast<int>(p.y), color, 1.0f);
        }
    }

    void Outline(const std::vector<glm::vec2>& corners, Rgb color) {
        // The modulo joins the last corner back to the first.
        for (size_t i = 0; i < corners.size(); ++i) Line(corners[i], corners[(i + 1) % corners.size()], color);
    }

    void Disc(glm::vec2 center, float radius, Rgb color, bool filled) {
        // Small radii are raised to 1.5 pixels so that the disc stays visible when zoomed far out.
        const float r = std::max(radius, 1.5f);
        for (int y = static_cast<int>(center.y - r) - 1; y <= static_cast<int>(center.y + r) + 1; ++y)
            for (int x = static_cast<int>(center.x - r) - 1; x <= static_cast<int>(center.x + r) + 1; ++x) {
                const float d = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - center);
                // Unfilled, only a band about the radius is painted: for r = 6, pixels whose
                // centres lie 5.3 to 6.7 from the middle.
                if (filled ? d <= r : std::abs(d - r) <= 0.7f) Blend(x, y, color, filled ? 0.85f : 1.0f);
            }
    }

    void Cross(glm::vec2 c, float size, Rgb color) {
        Line(c - glm::vec2(size), c + glm::vec2(size), color);
        Line(c + glm::vec2(-size, size), c + glm::vec2(size, -size), color);
    }

    float Scale() const { return scale_; }

    // Encoded in memory and written here, as stb's own file writing does not report a failed write.
    bool WritePng(const std::string& path) const {
        std::string bytes;
        // Captures nothing, so that it converts to the plain function pointer stb expects; the
        // string travels through the context argument instead.
        const auto append = [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
        };
        // A failed encoding returns before the file is opened, so an existing image is not
        // truncated.
        if (!stbi_write_png_to_func(append, &bytes, width_, height_, 3, pixels_.data(), width_ * 3)) return false;
        return WriteWholeFile(path, bytes);
    }

private:
    // The point is inside when it lies on the same side of every edge; a cross product of zero, on
    // an edge line, fits either side. For the square (0, 0) to (10, 10), point (5, 5) gives 50
    // four times, while (15, 5) gives both 50 and -50 and is outside. Testing for mixed signs
    // rather than one sign makes the winding irrelevant, which ToPixel's flip reverses.
    static bool Inside(const std::vector<glm::vec2>& poly, glm::vec2 p) {
        bool positive = false, negative = false;
        for (size_t i = 0; i < poly.size(); ++i) {
            const glm::vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
            const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            positive |= cross > 0.0f;
            negative |= cross < 0.0f;
        }
        return !(positive && negative);
    }

    void Blend(int x, int y, Rgb color, float alpha) {
        // Line and Disc do not clip, so this check is what keeps shapes beyond the border from
        // writing outside the buffer.
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        Put(static_cast<size_t>(y * width_ + x) * 3, color, alpha);
    }

    // Moves each channel from its present value towards the colour by alpha: 32 towards 80 at 0.5
    // gives 56, and 1 replaces it. `i` is the byte offset of the pixel's red channel and is not
    // checked; alpha has to stay within 0..1 for the result to fit a byte.
    void Put(size_t i, Rgb c, float alpha) {
        const uint8_t channels[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k)
            pixels_[i + k] = static_cast<uint8_t>(pixels_[i + k] + (channels[k] - pixels_[i + k]) * alpha);
    }

    glm::vec2 min_, max_;
    float scale_;
    int width_ = 1, height_ = 1;
    std::vector<uint8_t> pixels_;
};

std::vector<glm::vec2> ToPixels(const Canvas& canvas, const std::vector<glm::vec2>& topView) {
    std::vector<glm::vec2> pixels;
    // The top view's second coordinate is world z; the height can be 0 because ToPixel ignores it.
    for (glm::vec2 p : topView) pixels.push_back(canvas.ToPixel(glm::vec3(p.x, 0.0f, p.y)));
    return pixels;
}

// Returns the corners in order around the shape, as FillConvex and Outline need them.
std::vector<glm::vec2> CarveOutline(const NavCarveShape& shape) {
    std::vector<glm::vec2> outline;
    if (shape.box) {
        const float c = std::cos(shape.yaw), s = std::sin(shape.yaw);
        // The object's x and z axes turned by the yaw. At 90 degrees right is (0, -1) and forward
        // (1, 0), so half extents of 2 along x and 1 along z cover 1 along world x and 2 along
        // world z.
        const glm::vec2 right(c, -s), forward(s, c);  // in (x, z)
        for (glm::vec2 k : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
            outline.push_back(glm::vec2(shape.position.x, shape.position.z) + right * (k.x * shape.halfExtents.x) +
                              forward * (k.y * shape.halfExtents.z));
        return outline;
    }
    // A circle is approximated by 24 corners, 15 degrees apart.
    for (int i = 0; i < 24; ++i) {
        const float a = static_cast<float>(i) / 24.0f * 6.2831853f;
        outline.emplace_back(shape.position.x + shape.radius * std::cos(a), shape.position.z + shape.radius * std::sin(a));
    }
    return outline;
}

// Goes through the tiles in slot order, not by height. Where storeys overlap, the fill is opaque,
// so the tile in the later slot hides the earlier one.
void DrawPolygons(Canvas& canvas, const dtNavMesh& mesh) {
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // Off-mesh connections are links rather than surfaces and have no area to fill.
            if (poly.getType() != DT_POLYTYPE_GROUND) continue;
            std::vector<glm::vec2> corners;
            for (int v = 0; v < poly.vertCount; ++v) corners.push_back(canvas.ToPixel(glm::vec3(
                tile->verts[poly.verts[v] * 3], tile->verts[poly.verts[v] * 3 + 1], tile->verts[poly.verts[v] * 3 + 2])));
            canvas.FillConvex(corners, kPolygon, 1.0f);
            // A zero neighbour entry marks a wall. Edges on a tile border carry a non-zero link
            // marker, so they get the shared-edge colour even though the neighbour is in another
            // tile.
            for (int v = 0; v < poly.vertCount; ++v)
                canvas.Line(corners[v], corners[(v + 1) % poly.vertCount], poly.neis[v] ? kPolygonEdge : kWallEdge);
        }
    }
}

// Walks the scene's objects instead of using NavWorld's list, because disabling an obstacle takes
// it off that list and switched-off ones are to be drawn too.
std::vector<NavObstacle*> AllObstacles(const Scene& scene) {
    std::vector<NavObstacle*> all;
    for (size_t i = 0; i < scene.RootCount(); ++i)
        for (NavObstacle* o : scene.Root(i)->GetComponentsInChildren<NavObstacle>(true)) all.push_back(o);
    return all;
}

bool DrawnArea(const std::vector<NavBox>& boxes, const std::vector<NavAgent*>& agents, glm::vec2& lo, glm::vec2& hi) {
    // Starts inside out so that the first box or agent sets both corners. With neither, min.x
    // stays above max.x and the result is false.
    glm::vec3 min(1e30f), max(-1e30f);
    for (const NavBox& box : boxes) {
        glm::vec3 a, b;
        box.Bounds(a, b);
        min = glm::min(min, a);
        max = glm::max(max, b);
    }
    // Agents count as points here; the caller's margin makes room for their discs. Obstacles do
    // not widen the area, so one outside it is cut off.
    for (const NavAgent* agent : agents) {
        min = glm::min(min, agent->Object().Position());
        max = glm::max(max, agent->Object().Position());
    }
    lo = glm::vec2(min.x, min.z);
    hi = glm::vec2(max.x, max.z);
    return min.x <= max.x;
}

void DrawVolumes(Canvas& canvas, const std::vector<NavBox>& boxes, const NavMeshTiles* tiles) {
    // Floor outlines go beneath the polygons, so they show where the mesh stops short of a floor's
    // edge. Blockers come after the mesh and are translucent, which lets polygons under them show
    // through.
    for (const NavBox& box : boxes)
        if (!box.blocks) canvas.Outline(ToPixels(canvas, TopOutline(box)), kFloorOutline);
    if (tiles) DrawPolygons(canvas, tiles->Mesh());
    for (const NavBox& box : boxes) {
        if (!box.blocks) continue;
        const std::vector<glm::vec2> outline = ToPixels(canvas, TopOutline(box));
        canvas.FillConvex(outline, kBlocker, 0.6f);
        canvas.Outline(outline, kBlocker);
    }
}

// Carved holes are filled, holes still to be carved outlined, switched-off obstacles outlined in orange.
void DrawObstacles(Canvas& canvas, const std::vector<NavObstacle*>& obstacles, const NavCarver& carver,
                   const NavSettings& settings) {
    for (NavObstacle* obstacle : obstacles) {
        // The outline comes from the component as it is now, not from the stored carve, so a hole
        // that has yet to follow a moved obstacle is drawn at the new place.
        const std::vector<glm::vec2> outline = ToPixels(canvas, CarveOutline(CarveShapeOf(*obstacle, settings)));
        if (!obstacle->IsActiveAndEnabled()) {
            canvas.Outline(outline, kObstacleOff);
            continue;
        }
        // A carve with ref 0 is listed but not yet cut, so it gets no fill.
        for (const NavCarver::Carve& carve : carver.Live())
            if (carve.owner == obstacle && carve.ref != 0) canvas.FillConvex(outline, kObstacleOn, 0.5f);
        canvas.Outline(outline, kObstacleOn);
    }
}

void DrawAgents(Canvas& canvas, const std::vector<NavAgent*>& agents) {
    const float scale = canvas.Scale();
    for (const NavAgent* agent : agents) {
        const glm::vec3 at = agent->Object().Position();
        const glm::vec2 p = canvas.ToPixel(at);
        if (agent->HasDestination()) {
            // A straight line to the goal, not the planned path, so it may cross walls.
            canvas.Line(p, canvas.ToPixel(agent->Destination()), kWayToTarget);
            // The arms are 0.2 units but at least 3 pixels: 4 at scale 20, and 3 rather than 2 at
            // scale 10.
            canvas.Cross(canvas.ToPixel(agent->Destination()), std::max(3.0f, 0.2f * scale), kTarget);
        }
        // Filled when the agent is on the mesh, only a ring while it is not.
        canvas.Disc(p, agent->radius * scale, kAgent, agent->IsOnMesh());
        canvas.Line(p, canvas.ToPixel(at + agent->Object().Forward() * agent->radius), kHeading);
    }
}

std::string Format(glm::vec3 v) {
    char text[96];
    // Very large coordinates are cut off at the buffer's end, still with a terminating zero.
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return text;
}

}  // namespace

// Paints from the bottom up: floors, mesh, blockers, obstacles, triggers, then agents, so that
// later layers stay readable over earlier ones. Returns false without writing either file when the
// scene has no boxes and no agents.
bool NavWorld::DumpTopView(const std::string& pngPath, const NavDumpOptions& options) {
    EnsureBuilt();
    const State& s = *state_;
    glm::vec2 lo, hi;
    if (!DrawnArea(s.seenBoxes, s.agents, lo, hi)) return false;
    lo -= options.margin;
    hi += options.margin;
    const float side = std::max(hi.x - lo.x, hi.y - lo.y);
    // The size limit wins over the requested scale: 300 units at 20 pixels per unit would need
    // 6000 pixels, so the scale drops to 4096 / 300, about 13.65. The floor of 0.01 keeps a zero
    // or negative request usable.
    const float scale = std::min(std::max(options.pixelsPerUnit, 0.01f), static_cast<float>(kMaxImageSide) / side);
    Canvas canvas(lo, hi, scale);
    DrawVolumes(canvas, s.seenBoxes, s.tiles.get());
    DrawObstacles(canvas, AllObstacles(scene_), s.carver, s.settings);
    for (const auto& outline : options.triggerOutlines) {
        // An outline with fewer than three corners encloses nothing and is skipped entirely, its
        // edge included.
        if (outline.size() < 3) continue;
        canvas.FillConvex(ToPixels(canvas, outline), kTrigger, 0.25f);
        canvas.Outline(ToPixels(canvas, outline), kTrigger);
    }
    DrawAgents(canvas, s.agents);
    const bool written = canvas.WritePng(pngPath);
    if (options.textPath.empty()) return written;
    // The text is written first in this expression so that a failed image does not suppress it;
    // the result is true only when both files were written.
    return WriteWholeFile(options.textPath, DumpText()) && written;
}

std::string NavWorld::DumpText() {
    // Repeated here because the text can be asked for without the image.
    EnsureBuilt();
    const State& s = *state_;
    const NavSettings& c = s.settings;
    std::ostringstream out;
    out << "navigation of scene '" << scene_.Name() << "'\n";
    out << "settings: cellSize " << c.cellSize << " cellHeight " << c.cellHeight << " agentRadius " << c.agentRadius
        << " agentHeight " << c.agentHeight << " agentClimb " << c.agentClimb << " maxSlope " << c.maxSlope
        << " tileSize " << c.tileSize << "\n";
    // The grid's numbers are printed only when there are tiles for them to describe.
    if (s.tiles)
        out << "mesh: " << s.grid.tilesX << " x " << s.grid.tilesZ << " tiles of " << s.grid.tileWorldSize
            << " units from (" << s.grid.origin.x << ", " << s.grid.origin.y << "), " << TileCount()
            << " with polygons, " << PolygonCount() << " polygons\n";
    else
        out << "mesh: none\n";
    size_t floors = 0;
    // Floors and blockers share one list, so the blocker count is what remains after the floors.
    for (const NavBox& box : s.seenBoxes) floors += box.blocks ? 0 : 1;
    out << "floors: " << floors << ", blockers: " << s.seenBoxes.size() - floors << "\n";
    size_t carved = 0;
    // Counts only holes already cut, so the number can trail the obstacles that are on.
    for (const NavCarver::Carve& carve : s.carver.Live()) carved += carve.ref != 0 ? 1 : 0;
    out << "obstacles: " << s.obstacles.size() << " on, " << carved << " carved, " << s.carver.Retired().size()
        << " being removed\n";
    out << "agents: " << s.agents.size() << "\n";
    for (const NavAgent* agent : s.agents) {
        out << "  '" << agent->Object().Path() << "' at " << Format(agent->Object().Position());
        if (!agent->IsOnMesh()) out << " waiting to be placed";
        // Arrival is reported only together with a destination.
        if (agent->HasDestination()) out << " to " << Format(agent->Destination()) << (agent->HasArrived() ? " arrived" : "");
        if (agent->IsStopped()) out << " stopped";
        out << "\n";
    }
    return out.str();
}

}  // namespace engine
