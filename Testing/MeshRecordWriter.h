#pragma once
// Writes mesh records (the decoder's layout: 4-byte header, names,
// sub-meshes, format, attributes, stream bytes, index data) for tests, fuzz
// seeds and benchmarks, and wraps them as RSC0 resources.
#include "Testing/ResourceWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

struct MeshRecordSubMesh {
    uint16_t mMaterial = 0;
    uint32_t mFirstIndex = 0;
    uint32_t mIndexCount = 0;
    float mBounds[6] = {};
    uint8_t mBoneCount = 0;
    uint8_t mBones[36] = {};
};

struct MeshRecordStream {
    uint8_t mUsage = 6;
    uint32_t mStride = 0;
    std::string mBytes;
};

// The format is the vertex layout's component type (4 float).
struct MeshRecordAttribute {
    uint8_t mSlot = 0;
    uint8_t mStream = 0;
    uint8_t mFormat = 4;
    uint8_t mComponents = 3;
    uint32_t mOffset = 0;
};

struct MeshRecordSource {
    std::vector<std::string> mNames;
    std::vector<MeshRecordSubMesh> mSubMeshes;
    uint8_t mIndexSizeCode = 1;
    float mBounds[6] = {};
    uint32_t mVertexCount = 0;
    std::vector<MeshRecordStream> mStreams;
    std::vector<MeshRecordAttribute> mAttributes;
    std::vector<uint32_t> mIndices; // written in the index size
};

// Where each part starts in a written record.
struct MeshRecordLayout {
    uint32_t mNames = 0;
    uint32_t mSubMeshes = 0;
    uint32_t mFormat = 0;
    uint32_t mStreamRecords = 0;
    uint32_t mAttributes = 0;
    uint32_t mStreamData = 0;
    uint32_t mIndexData = 0;
};

std::string meshRecord(const MeshRecordSource& source, MeshRecordLayout* layout = nullptr);
std::string meshResource(const MeshRecordSource& source, const RecordOptions& options = {});

// A fixture mesh: vertexCount positions (three floats, stride 12) in one
// stream, one triangle per vertex over a ring of the vertices, material
// "Materials/Fixture", one sub-mesh over every index. 16-bit indices up to
// 65,536 vertices, 32-bit beyond.
MeshRecordSource fixtureMesh(uint32_t vertexCount);

} // namespace Kiv::Testing
