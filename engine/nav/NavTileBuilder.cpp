#include "engine/nav/NavTileBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <glm/geometric.hpp>

#include <DetourAlloc.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include "engine/nav/NavPassThroughCompressor.h"

namespace engine {
namespace {

struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct LayerSetFree {
    void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};

// A quotient that is a whole number up to float noise counts as that number, so
// 0.3 / 0.1 gives 3 cells rather than 4.
int CellsUp(float length, float cell) { return static_cast<int>(std::ceil(length / cell - 1e-3f)); }
int CellsDown(float length, float cell) { return static_cast<int>(std::floor(length / cell + 1e-3f)); }

bool OverlapsXZ(glm::vec3 aMin, glm::vec3 aMax, glm::vec3 bMin, glm::vec3 bMax) {
    return aMin.x <= bMax.x && aMax.x >= bMin.x && aMin.z <= bMax.z && aMax.z >= bMin.z;
}

// A face lying exactly on a cell boundary would, depending on float rounding,
// also cover the cell beyond; pulling the sides in by a hair makes every edge
// end on the same side of its boundary.
NavBox InsetSides(NavBox box, float amount) {
    const float sx = glm::length(glm::vec3(box.toWorld[0])), sz = glm::length(glm::vec3(box.toWorld[2]));
    if (sx > 0.0f) box.size.x = std::max(box.size.x - 2.0f * amount / sx, box.size.x * 0.5f);
    if (sz > 0.0f) box.size.z = std::max(box.size.z - 2.0f * amount / sz, box.size.z * 0.5f);
    return box;
}

void RasterizeBox(rcContext& ctx, rcHeightfield& hf, const NavBox& box, float maxSlope, bool floor) {
    std::vector<float> verts;
    std::vector<unsigned char> upward;
    BoxTriangles(box, maxSlope, verts, upward);
    std::vector<unsigned char> areas(upward.size(), RC_NULL_AREA);
    if (floor)
        for (size_t i = 0; i < upward.size(); ++i) areas[i] = upward[i] ? RC_WALKABLE_AREA : RC_NULL_AREA;
    // A blocker's faces never merge into a walkable top (threshold 0); see StampBlocker.
    rcRasterizeTriangles(&ctx, verts.data(), areas.data(), static_cast<int>(areas.size()), hf, floor ? 1 : 0);
}

// Faces alone would leave the floor inside a tall blocker walkable (a floor span
// with headroom up to the blocker's top face), so the inside is filled with solid
// unwalkable columns too. Rasterizing the faces as well keeps walls thinner than
// a cell solid.
void StampBlocker(rcContext& ctx, rcHeightfield& hf, const NavBox& box) {
    glm::vec3 min, max;
    box.Bounds(min, max);
    const std::vector<glm::vec2> outline = TopOutline(box);
    const int x0 = std::max(0, static_cast<int>(std::floor((min.x - hf.bmin[0]) / hf.cs)));
    const int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((max.x - hf.bmin[0]) / hf.cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((min.z - hf.bmin[2]) / hf.cs)));
    const int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((max.z - hf.bmin[2]) / hf.cs)));
    const int bottom = std::clamp(static_cast<int>(std::floor((min.y - hf.bmin[1]) / hf.ch)), 0, RC_SPAN_MAX_HEIGHT - 1);
    const int top = std::clamp(static_cast<int>(std::ceil((max.y - hf.bmin[1]) / hf.ch)), bottom + 1, RC_SPAN_MAX_HEIGHT);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const glm::vec2 cell(hf.bmin[0] + (x + 0.5f) * hf.cs, hf.bmin[2] + (z + 0.5f) * hf.cs);
            if (InsideOutline(outline, cell))
                rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(bottom), static_cast<unsigned short>(top),
                          RC_NULL_AREA, 0);
        }
    RasterizeBox(ctx, hf, InsetSides(box, 0.01f * hf.cs), 0.0f, false);
}

bool EncodeLayer(const rcHeightfieldLayer& layer, int tx, int tz, int index, std::vector<unsigned char>& out) {
    dtTileCacheLayerHeader header{};
    header.magic = DT_TILECACHE_MAGIC;
    header.version = DT_TILECACHE_VERSION;
    header.tx = tx;
    header.ty = tz;
    header.tlayer = index;
    std::copy(layer.bmin, layer.bmin + 3, header.bmin);
    std::copy(layer.bmax, layer.bmax + 3, header.bmax);
    header.width = static_cast<unsigned char>(layer.width);
    header.height = static_cast<unsigned char>(layer.height);
    header.minx = static_cast<unsigned char>(layer.minx);
    header.maxx = static_cast<unsigned char>(layer.maxx);
    header.miny = static_cast<unsigned char>(layer.miny);
    header.maxy = static_cast<unsigned char>(layer.maxy);
    header.hmin = static_cast<unsigned short>(layer.hmin);
    header.hmax = static_cast<unsigned short>(layer.hmax);
    NavPassThroughCompressor compressor;
    unsigned char* data = nullptr;
    int size = 0;
    if (dtStatusFailed(dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas, layer.cons, &data, &size)))
        return false;
    out.resize(static_cast<size_t>(size));
    std::memcpy(out.data(), data, out.size());
    dtFree(data);
    return true;
}

}  // namespace

void NavHeightfieldFree::operator()(rcHeightfield* heightfield) const { rcFreeHeightField(heightfield); }

bool NavGrid::Covers(glm::vec3 min, glm::vec3 max) const {
    const glm::vec2 end = origin + glm::vec2(static_cast<float>(tilesX), static_cast<float>(tilesZ)) * tileWorldSize;
    return min.x >= origin.x && min.z >= origin.y && max.x <= end.x && max.z <= end.y;
}

bool NavGrid::TileRange(glm::vec3 min, glm::vec3 max, float margin, glm::ivec2& first, glm::ivec2& last) const {
    first.x = std::max(0, static_cast<int>(std::floor((min.x - margin - origin.x) / tileWorldSize)));
    first.y = std::max(0, static_cast<int>(std::floor((min.z - margin - origin.y) / tileWorldSize)));
    last.x = std::min(tilesX - 1, static_cast<int>(std::floor((max.x + margin - origin.x) / tileWorldSize)));
    last.y = std::min(tilesZ - 1, static_cast<int>(std::floor((max.z + margin - origin.y) / tileWorldSize)));
    return first.x <= last.x && first.y <= last.y;
}

NavTileBuilder::NavTileBuilder(const NavSettings& settings, const NavGrid& grid) : settings_(settings), grid_(grid) {
    walkableHeight_ = CellsUp(settings.agentHeight, settings.cellHeight);
    walkableClimb_ = CellsDown(settings.agentClimb, settings.cellHeight);
    walkableRadius_ = CellsUp(settings.agentRadius, settings.cellSize);
    borderCells_ = walkableRadius_ + 3;
}

std::vector<std::vector<unsigned char>> NavTileBuilder::Build(int tx, int tz, const std::vector<NavBox>& boxes) const {
    const NavTileJob job = Gather(tx, tz, boxes);
    if (job.floors.empty()) return {};
    rcContext ctx(false);
    Heightfield hf = Voxelise(ctx, job);
    if (!hf) return {};
    std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, walkableHeight_, walkableClimb_, *hf, *chf)) return {};
    hf.reset();
    if (!rcErodeWalkableArea(&ctx, walkableRadius_, *chf)) return {};
    std::unique_ptr<rcHeightfieldLayerSet, LayerSetFree> layers(rcAllocHeightfieldLayerSet());
    if (!layers || !rcBuildHeightfieldLayers(&ctx, *chf, borderCells_, walkableHeight_, *layers)) return {};
    std::vector<std::vector<unsigned char>> encoded(static_cast<size_t>(layers->nlayers));
    for (int i = 0; i < layers->nlayers; ++i)
        if (!EncodeLayer(layers->layers[i], tx, tz, i, encoded[static_cast<size_t>(i)])) return {};
    return encoded;
}

NavTileJob NavTileBuilder::Gather(int tx, int tz, const std::vector<NavBox>& boxes) const {
    NavTileJob job;
    const glm::vec2 corner = grid_.origin + glm::vec2(static_cast<float>(tx), static_cast<float>(tz)) * grid_.tileWorldSize;
    const float reach = grid_.tileWorldSize + BorderWorldSize();
    job.min = glm::vec3(corner.x - BorderWorldSize(), 1e30f, corner.y - BorderWorldSize());
    job.max = glm::vec3(corner.x + reach, -1e30f, corner.y + reach);
    for (const NavBox& box : boxes) {
        glm::vec3 min, max;
        box.Bounds(min, max);
        if (!OverlapsXZ(min, max, job.min, job.max)) continue;
        (box.blocks ? job.blockers : job.floors).push_back(&box);
        job.min.y = std::min(job.min.y, min.y);
        job.max.y = std::max(job.max.y, max.y);
    }
    // The base sits a hair above a cell boundary so that a floor top lying on a
    // boundary quantizes onto itself rather than one cell higher.
    const float ch = settings_.cellHeight;
    job.min.y = std::floor(job.min.y / ch) * ch - ch + 0.01f * ch;
    job.max.y += ch;
    return job;
}

NavTileBuilder::Heightfield NavTileBuilder::Voxelise(rcContext& ctx, const NavTileJob& job) const {
    const float cs = settings_.cellSize;
    const int cells = settings_.tileSize + 2 * borderCells_;
    Heightfield hf(rcAllocHeightfield());
    const float bmin[3] = {job.min.x, job.min.y, job.min.z};
    const float bmax[3] = {job.min.x + cells * cs, job.max.y, job.min.z + cells * cs};
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cells, cells, bmin, bmax, cs, settings_.cellHeight)) return nullptr;
    // Floors first: a blocker added over a floor keeps its own unwalkable top,
    // whereas a floor merged into a blocker would take the walkable one.
    for (const NavBox* floor : job.floors) RasterizeBox(ctx, *hf, InsetSides(*floor, 0.01f * cs), settings_.maxSlope, true);
    for (const NavBox* blocker : job.blockers) StampBlocker(ctx, *hf, *blocker);
    // No low-obstacle filter: it would make blocker tops within a step of the floor
    // walkable. No ledge filter either: erosion already keeps walkers a radius from
    // every drop, and the filter would cost floors a further cell at their edges.
    rcFilterWalkableLowHeightSpans(&ctx, walkableHeight_, *hf);
    return hf;
}

}  // namespace engine
