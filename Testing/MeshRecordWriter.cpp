#include "Testing/MeshRecordWriter.h"

#include <cstring>

namespace Kiv::Testing {

namespace {

template <typename T>
void append(std::string& out, T value)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

void appendFloats(std::string& out, const float* values, int count)
{
    for (int index = 0; index < count; ++index)
        append(out, values[index]);
}

} // namespace

std::string meshRecord(const MeshRecordSource& source, MeshRecordLayout* layout)
{
    MeshRecordLayout at;
    std::string out("MESH");
    at.mNames = static_cast<uint32_t>(out.size());
    append(out, static_cast<uint16_t>(source.mNames.size()));
    for (const std::string& name : source.mNames)
        out.append(name.c_str(), name.size() + 1);
    at.mSubMeshes = static_cast<uint32_t>(out.size());
    append(out, static_cast<uint16_t>(source.mSubMeshes.size()));
    for (const MeshRecordSubMesh& subMesh : source.mSubMeshes) {
        append(out, subMesh.mMaterial);
        append(out, subMesh.mFirstIndex);
        append(out, subMesh.mIndexCount);
        appendFloats(out, subMesh.mBounds, 6);
        append(out, subMesh.mBoneCount);
        out.append(reinterpret_cast<const char*>(subMesh.mBones), sizeof subMesh.mBones);
    }
    at.mFormat = static_cast<uint32_t>(out.size());
    append(out, uint8_t{0});
    append(out, source.mIndexSizeCode);
    appendFloats(out, source.mBounds, 6);
    append(out, static_cast<uint32_t>(source.mIndices.size()));
    append(out, source.mVertexCount);
    append(out, static_cast<uint8_t>(source.mStreams.size()));
    at.mStreamRecords = static_cast<uint32_t>(out.size());
    for (const MeshRecordStream& stream : source.mStreams) {
        append(out, stream.mUsage);
        append(out, static_cast<uint32_t>(stream.mBytes.size()));
        append(out, stream.mStride);
    }
    at.mAttributes = static_cast<uint32_t>(out.size());
    append(out, static_cast<uint8_t>(source.mAttributes.size()));
    for (const MeshRecordAttribute& attribute : source.mAttributes) {
        append(out, attribute.mSlot);
        append(out, attribute.mStream);
        append(out, attribute.mFormat);
        append(out, attribute.mComponents);
        append(out, attribute.mOffset);
    }
    at.mStreamData = static_cast<uint32_t>(out.size());
    for (const MeshRecordStream& stream : source.mStreams)
        out += stream.mBytes;
    at.mIndexData = static_cast<uint32_t>(out.size());
    for (uint32_t index : source.mIndices) {
        if (source.mIndexSizeCode == 0)
            append(out, static_cast<uint8_t>(index));
        else if (source.mIndexSizeCode == 1)
            append(out, static_cast<uint16_t>(index));
        else
            append(out, index);
    }
    if (layout)
        *layout = at;
    return out;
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
    source.mIndexSizeCode = vertexCount > 65536 ? 2 : 1;
    MeshRecordStream positions;
    positions.mStride = 12;
    for (uint32_t vertex = 0; vertex < vertexCount; ++vertex) {
        const float position[3] = {float(vertex % 256), float(vertex / 256), 0.0f};
        appendFloats(positions.mBytes, position, 3);
    }
    source.mStreams.push_back(positions);
    source.mAttributes.push_back(MeshRecordAttribute{0, 0, 4, 3, 0}); // float3 position
    for (uint32_t vertex = 0; vertex < vertexCount; ++vertex) {
        source.mIndices.push_back(vertex);
        source.mIndices.push_back((vertex + 1) % vertexCount);
        source.mIndices.push_back((vertex + 2) % vertexCount);
    }
    const float bounds[6] = {0, 0, 0, 255, float(vertexCount / 256), 0};
    std::memcpy(source.mBounds, bounds, sizeof bounds);
    MeshRecordSubMesh subMesh;
    subMesh.mIndexCount = static_cast<uint32_t>(source.mIndices.size());
    std::memcpy(subMesh.mBounds, bounds, sizeof bounds);
    source.mSubMeshes.push_back(subMesh);
    return source;
}

} // namespace Kiv::Testing
