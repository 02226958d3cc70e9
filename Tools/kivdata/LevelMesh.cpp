/*
 * Turns a level outline's polygons into flat-shaded mesh parts: floors become single faces at
 * height 0, walls and blockers become prisms. Each shape is appended to the part of its material,
 * and the vertices of all parts are counted before they are assembled, so an outline over the
 * limit fails with an empty mesh.
 */
#include "Tools/kivdata/LevelMesh.h"

#include <cmath>

namespace Kiv::Tools {

namespace {

// A convex polygon of x, z pairs at height y.
void cap(MeshPart& part, const std::vector<float>& points, float y)
{
    std::vector<MeshPoint> corners;
    for (size_t i = 0; i + 1 < points.size(); i += 2)
        corners.push_back({points[i], y, points[i + 1]});
    part.face(std::move(corners), {0.0f, 1.0f, 0.0f});
}

// A convex polygon standing from 0 to height: its sides and its top.
void prism(MeshPart& part, const std::vector<float>& points, float height)
{
    const size_t count = points.size() / 2;
    // The mean of the corners lies inside a convex shape, which lets the loop below tell outwards
    // from inwards.
    float centreX = 0.0f;
    float centreZ = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        centreX += points[2 * i] / float(count);
        centreZ += points[2 * i + 1] / float(count);
    }
    for (size_t i = 0; i < count; ++i) {
        const size_t j = (i + 1) % count;
        const float x1 = points[2 * i], z1 = points[2 * i + 1];
        const float x2 = points[2 * j], z2 = points[2 * j + 1];
        const float length = std::hypot(x2 - x1, z2 - z1);
        // Two equal corners in a row make an edge without a direction; it is skipped before the
        // division by its length.
        if (!(length > 0.0f))
            continue;
        // The edge turned by a quarter. From (0, 0) to (4, 0) this gives (0, 0, -1); with the
        // centre at z = -1 the test below is negative and flips it to (0, 0, 1).
        MeshPoint normal{(z2 - z1) / length, 0.0f, -(x2 - x1) / length};
        // Away from the inside of the convex shape.
        if (normal.x * ((x1 + x2) * 0.5f - centreX) + normal.z * ((z1 + z2) * 0.5f - centreZ) < 0.0f)
            normal = {-normal.x, 0.0f, -normal.z};
        part.face({{x1, 0.0f, z1}, {x2, 0.0f, z2}, {x2, height, z2}, {x1, height, z1}}, normal);
    }
    cap(part, points, height);
}

} // namespace

bool buildLevelMesh(const LevelOutline& outline, const std::string& name, MeshRecordSource& mesh, std::string& error,
                    uint32_t maxVertices)
{
    mesh = MeshRecordSource{};
    std::vector<MeshPart> parts(3);
    parts[0].mMaterial = kLevelFloorMaterial;
    parts[1].mMaterial = kLevelWallMaterial;
    parts[2].mMaterial = kLevelBlockerMaterial;
    for (const std::vector<float>& floor : outline.floors)
        cap(parts[0], floor, 0.0f);
    for (const std::vector<float>& wall : outline.walls)
        prism(parts[1], wall, kLevelWallHeight);
    for (const std::vector<float>& blocker : outline.blockers)
        prism(parts[2], blocker, kLevelBlockerHeight);

    const uint64_t vertices = meshVertexCount(parts);
    if (vertices > maxVertices) {
        error = name + ": the level's mesh would hold " + std::to_string(vertices) + " vertices, more than the " +
                std::to_string(maxVertices) + " a mesh record takes";
        return false;
    }
    mesh = assembleFlatMesh(parts);
    return true;
}

std::string levelRenderMeshPath(const LevelOutline& outline) { return "Meshes/" + outline.name + ".mesh"; }

} // namespace Kiv::Tools
