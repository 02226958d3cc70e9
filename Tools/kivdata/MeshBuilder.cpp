/*
 * Collects convex faces into parts and flattens the parts into one vertex stream with one index
 * list. A part's indices count from its own first vertex, so MeshPart::face can fill parts
 * independently; assembleFlatMesh later shifts them by the vertices already written. Bounds grow
 * point by point through widen, first for the sub-mesh and then for the mesh.
 */
#include "Tools/kivdata/MeshBuilder.h"

#include <algorithm>

namespace Kiv::Tools {

namespace {

MeshPoint cross(MeshPoint a, MeshPoint b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(MeshPoint a, MeshPoint b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

void widen(float bounds[6], MeshPoint p)
{
    bounds[0] = std::min(bounds[0], p.x);
    bounds[1] = std::min(bounds[1], p.y);
    bounds[2] = std::min(bounds[2], p.z);
    bounds[3] = std::max(bounds[3], p.x);
    bounds[4] = std::max(bounds[4], p.y);
    bounds[5] = std::max(bounds[5], p.z);
}

} // namespace

void MeshPart::face(std::vector<MeshPoint> corners, MeshPoint normal)
{
    // Newell's sum: the corners' own turning, whatever lies in a line.
    MeshPoint turn{0.0f, 0.0f, 0.0f};
    for (size_t i = 0; i < corners.size(); ++i) {
        // The sum is twice the face's area along its turning axis. The unit square (0,0,0),
        // (1,0,0), (1,1,0), (0,1,0) gives (0,0,2); with normal (0,0,-1) the dot product is -2 and
        // the corners are reversed.
        const MeshPoint c = cross(corners[i], corners[(i + 1) % corners.size()]);
        turn = {turn.x + c.x, turn.y + c.y, turn.z + c.z};
    }
    // Counter-clockwise seen from the side the normal points to.
    if (dot(turn, normal) < 0.0f)
        std::reverse(corners.begin(), corners.end());
    // Taken before the corners are added, so it is the index of this face's first corner.
    const uint32_t base = static_cast<uint32_t>(mPositions.size());
    for (const MeshPoint& corner : corners) {
        mPositions.push_back(corner);
        mNormals.push_back(normal);
    }
    // Four corners at base 8 give 8, 9, 10 and 8, 10, 11. With fewer than three corners no index
    // is added.
    for (uint32_t i = 2; i < corners.size(); ++i)
        mIndices.insert(mIndices.end(), {base, base + i - 1, base + i});
}

uint64_t meshVertexCount(const std::vector<MeshPart>& parts)
{
    uint64_t vertices = 0;
    for (const MeshPart& part : parts)
        vertices += part.mPositions.size();
    return vertices;
}

MeshRecordSource assembleFlatMesh(const std::vector<MeshPart>& parts)
{
    MeshRecordSource mesh;
    MeshRecordStream stream;
    stream.mStride = kFlatMeshStride;
    stream.mBytes.reserve(size_t(meshVertexCount(parts)) * kFlatMeshStride);
    for (const MeshPart& part : parts) {
        // Skipped before the name lookup, so the part's material is not listed either, and front()
        // below has a vertex to return.
        if (part.mPositions.empty())
            continue;
        MeshRecordSubMesh subMesh;
        const auto named = std::find(mesh.mNames.begin(), mesh.mNames.end(), part.mMaterial);
        // For a new name this distance equals the list's size, the very place push_back gives it.
        // It must be read first, since push_back may invalidate the iterator.
        subMesh.mMaterial = static_cast<uint16_t>(named - mesh.mNames.begin());
        if (named == mesh.mNames.end())
            mesh.mNames.push_back(part.mMaterial);
        subMesh.mFirstIndex = static_cast<uint32_t>(mesh.mIndices.size());
        subMesh.mIndexCount = static_cast<uint32_t>(part.mIndices.size());
        const MeshPoint& start = part.mPositions.front();
        // Starting from zeros would pull the origin into every box.
        const float seed[6] = {start.x, start.y, start.z, start.x, start.y, start.z};
        std::copy(seed, seed + 6, subMesh.mBounds);
        for (size_t v = 0; v < part.mPositions.size(); ++v) {
            const MeshPoint& position = part.mPositions[v];
            const MeshPoint& normal = part.mNormals[v];
            const float vertex[6] = {position.x, position.y, position.z, normal.x, normal.y, normal.z};
            appendMeshFloats(stream.mBytes, vertex, 6);
            widen(subMesh.mBounds, position);
        }
        // mVertexCount still holds the earlier parts' vertices here: after a part of 4, index 2
        // becomes 6. Raising it sooner would break the shift.
        for (uint32_t index : part.mIndices)
            mesh.mIndices.push_back(mesh.mVertexCount + index);
        mesh.mVertexCount += static_cast<uint32_t>(part.mPositions.size());
        if (mesh.mSubMeshes.empty())
            std::copy(subMesh.mBounds, subMesh.mBounds + 6, mesh.mBounds);
        for (int k = 0; k < 3; ++k) {
            mesh.mBounds[k] = std::min(mesh.mBounds[k], subMesh.mBounds[k]);
            mesh.mBounds[k + 3] = std::max(mesh.mBounds[k + 3], subMesh.mBounds[k + 3]);
        }
        mesh.mSubMeshes.push_back(subMesh);
    }
    // With 65536 vertices the highest index is 65535, which still fits two bytes.
    mesh.mIndexSizeCode = mesh.mVertexCount > 65536 ? 2 : 1;
    mesh.mStreams.push_back(std::move(stream));
    mesh.mAttributes.push_back(MeshRecordAttribute{0, 0, 4, 3, 0});  // position
    mesh.mAttributes.push_back(MeshRecordAttribute{1, 0, 4, 3, 12}); // normal
    return mesh;
}

} // namespace Kiv::Tools
