/*
 * Computes where each part of a mesh record starts by adding up part sizes in record order, while
 * the bytes themselves come from the content tool's writer. The two are worked out separately, so
 * a change to the writer's order or sizes has to be repeated here. The other functions supply a
 * source to write or wrap the written record as a resource.
 */
#include "Testing/MeshRecordWriter.h"

#include "KivRTTI/Data/MeshRecord.h"

#include <cstring>

namespace Kiv::Testing {

std::string meshRecord(const MeshRecordSource& source, MeshRecordLayout* layout)
{
    if (layout) {
        using namespace Kiv::DataMgr;
        MeshRecordLayout& at = *layout;
        at.mNames = kMeshRecordHeaderSize;
        // Two bytes open the name block and each name takes one byte beyond its length:
        // "Materials/Fixture" alone gives 2 + 17 + 1 = 20.
        uint32_t names = 2;
        for (const std::string& name : source.mNames)
            names += static_cast<uint32_t>(name.size()) + 1;
        at.mSubMeshes = at.mNames + names;
        at.mFormat = at.mSubMeshes + 2 + static_cast<uint32_t>(source.mSubMeshes.size()) * kSubMeshRecordSize;
        at.mStreamRecords = at.mFormat + kMeshFormatHeaderSize;
        at.mAttributes = at.mStreamRecords + static_cast<uint32_t>(source.mStreams.size()) * kMeshStreamRecordSize;
        at.mStreamData =
            at.mAttributes + 1 + static_cast<uint32_t>(source.mAttributes.size()) * kMeshAttributeRecordSize;
        at.mIndexData = at.mStreamData;
        for (const MeshRecordStream& stream : source.mStreams)
            at.mIndexData += static_cast<uint32_t>(stream.mBytes.size());
    }
    return Kiv::Tools::writeMeshRecord(source);
}

std::string meshResource(const MeshRecordSource& source, const RecordOptions& options)
{
    return resourceRecord(meshRecord(source), options);
}

MeshRecordSource fixtureMesh(uint32_t vertexCount)
{
    MeshRecordSource source;
    source.mNames = {"Materials/Fixture"};
    source.mVertexCount = vertexCount;
    // 65,536 vertices have 65,535 as their highest index, which still fits 16 bits.
    source.mIndexSizeCode = vertexCount > 65536 ? 2 : 1;
    MeshRecordStream positions;
    positions.mStride = 12;
    for (uint32_t vertex = 0; vertex < vertexCount; ++vertex) {
        const float position[3] = {float(vertex % 256), float(vertex / 256), 0.0f};
        Kiv::Tools::appendMeshFloats(positions.mBytes, position, 3);
    }
    source.mStreams.push_back(positions);
    source.mAttributes.push_back(MeshRecordAttribute{0, 0, 4, 3, 0}); // float3 position
    for (uint32_t vertex = 0; vertex < vertexCount; ++vertex) {
        source.mIndices.push_back(vertex);
        // The ring closes by wrapping: with 5 vertices the last triangle is 4, 0, 1.
        source.mIndices.push_back((vertex + 1) % vertexCount);
        source.mIndices.push_back((vertex + 2) % vertexCount);
    }
    // The box may be larger than the mesh, never smaller: 256 vertices all lie at y 0, yet its top
    // is 1.
    const float bounds[6] = {0, 0, 0, 255, float(vertexCount / 256), 0};
    std::memcpy(source.mBounds, bounds, sizeof bounds);
    MeshRecordSubMesh subMesh;
    subMesh.mIndexCount = static_cast<uint32_t>(source.mIndices.size());
    std::memcpy(subMesh.mBounds, bounds, sizeof bounds);
    source.mSubMeshes.push_back(subMesh);
    return source;
}

} // namespace Kiv::Testing
