#include "Tools/kivdata/LevelMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kiv::Tools {

namespace {

struct Point {
    float x, y, z;
};

Point cross(Point a, Point b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dot(Point a, Point b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// One sub-mesh's faces. A face's corners are its own (normals are flat),
// its triangles a fan over them.
struct Part {
    std::vector<Point> positions;
    std::vector<Point> normals;
    std::vector<uint32_t> indices; // into this part's vertices

    // A convex face of corners in either order, facing along the normal.
    void face(std::vector<Point> corners, Point normal)
    {
        // Newell's sum: the corners' own turning, whatever lies in a line.
        Point turn{0.0f, 0.0f, 0.0f};
        for (size_t i = 0; i < corners.size(); ++i) {
            const Point c = cross(corners[i], corners[(i + 1) % corners.size()]);
            turn = {turn.x + c.x, turn.y + c.y, turn.z + c.z};
        }
        // Counter-clockwise seen from the side the normal points to.
        if (dot(turn, normal) < 0.0f)
            std::reverse(corners.begin(), corners.end());
        const uint32_t base = static_cast<uint32_t>(positions.size());
        for (const Point& corner : corners) {
            positions.push_back(corner);
            normals.push_back(normal);
        }
        for (uint32_t i = 2; i < corners.size(); ++i)
            indices.insert(indices.end(), {base, base + i - 1, base + i});
    }

    // A convex polygon of x, z pairs at height y.
    void cap(const std::vector<float>& points, float y)
    {
        std::vector<Point> corners;
        for (size_t i = 0; i + 1 < points.size(); i += 2)
            corners.push_back({points[i], y, points[i + 1]});
        face(std::move(corners), {0.0f, 1.0f, 0.0f});
    }

    // A convex polygon standing from 0 to height: its sides and its top.
    void prism(const std::vector<float>& points, float height)
    {
        const size_t count = points.size() / 2;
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
            if (!(length > 0.0f))
                continue;
            Point normal{(z2 - z1) / length, 0.0f, -(x2 - x1) / length};
            // Away from the inside of the convex shape.
            if (normal.x * ((x1 + x2) * 0.5f - centreX) + normal.z * ((z1 + z2) * 0.5f - centreZ) < 0.0f)
                normal = {-normal.x, 0.0f, -normal.z};
            face({{x1, 0.0f, z1}, {x2, 0.0f, z2}, {x2, height, z2}, {x1, height, z1}}, normal);
        }
        cap(points, height);
    }
};

template <typename T>
void append(std::string& out, T value)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

void widen(float bounds[6], Point p)
{
    bounds[0] = std::min(bounds[0], p.x);
    bounds[1] = std::min(bounds[1], p.y);
    bounds[2] = std::min(bounds[2], p.z);
    bounds[3] = std::max(bounds[3], p.x);
    bounds[4] = std::max(bounds[4], p.y);
    bounds[5] = std::max(bounds[5], p.z);
}

} // namespace

bool buildLevelMesh(const LevelOutline& outline, const std::string& name, MeshRecordSource& mesh, std::string& error,
                    uint32_t maxVertices)
{
    mesh = MeshRecordSource{};
    Part parts[3];
    for (const std::vector<float>& floor : outline.floors)
        parts[0].cap(floor, 0.0f);
    for (const std::vector<float>& wall : outline.walls)
        parts[1].prism(wall, kLevelWallHeight);
    for (const std::vector<float>& blocker : outline.blockers)
        parts[2].prism(blocker, kLevelBlockerHeight);
    const char* const materials[3] = {kLevelFloorMaterial, kLevelWallMaterial, kLevelBlockerMaterial};

    uint64_t vertices = 0;
    for (const Part& part : parts)
        vertices += part.positions.size();
    if (vertices > maxVertices) {
        error = name + ": the level's mesh would hold " + std::to_string(vertices) + " vertices, more than the " +
                std::to_string(maxVertices) + " a mesh record takes";
        return false;
    }

    MeshRecordStream stream;
    stream.mStride = kLevelMeshStride;
    stream.mBytes.reserve(size_t(vertices) * kLevelMeshStride);
    bool first = true;
    for (uint32_t p = 0; p < 3; ++p) {
        const Part& part = parts[p];
        if (part.positions.empty())
            continue;
        MeshRecordSubMesh subMesh;
        subMesh.mMaterial = static_cast<uint16_t>(mesh.mNames.size());
        subMesh.mFirstIndex = static_cast<uint32_t>(mesh.mIndices.size());
        subMesh.mIndexCount = static_cast<uint32_t>(part.indices.size());
        const Point& start = part.positions.front();
        const float seed[6] = {start.x, start.y, start.z, start.x, start.y, start.z};
        std::copy(seed, seed + 6, subMesh.mBounds);
        for (size_t v = 0; v < part.positions.size(); ++v) {
            const Point& position = part.positions[v];
            const Point& normal = part.normals[v];
            for (float value : {position.x, position.y, position.z, normal.x, normal.y, normal.z})
                append(stream.mBytes, value);
            widen(subMesh.mBounds, position);
        }
        for (uint32_t index : part.indices)
            mesh.mIndices.push_back(mesh.mVertexCount + index);
        mesh.mVertexCount += static_cast<uint32_t>(part.positions.size());
        if (first)
            std::copy(subMesh.mBounds, subMesh.mBounds + 6, mesh.mBounds);
        for (int k = 0; k < 3; ++k) {
            mesh.mBounds[k] = std::min(mesh.mBounds[k], subMesh.mBounds[k]);
            mesh.mBounds[k + 3] = std::max(mesh.mBounds[k + 3], subMesh.mBounds[k + 3]);
        }
        first = false;
        mesh.mNames.push_back(materials[p]);
        mesh.mSubMeshes.push_back(subMesh);
    }
    mesh.mIndexSizeCode = mesh.mVertexCount > 65536 ? 2 : 1;
    mesh.mStreams.push_back(std::move(stream));
    mesh.mAttributes.push_back(MeshRecordAttribute{0, 0, 4, 3, 0});  // position
    mesh.mAttributes.push_back(MeshRecordAttribute{1, 0, 4, 3, 12}); // normal
    return true;
}

std::string levelRenderMeshPath(const LevelOutline& outline) { return "Meshes/" + outline.name + ".mesh"; }

} // namespace Kiv::Tools
