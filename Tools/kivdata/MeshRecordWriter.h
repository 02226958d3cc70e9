#pragma once
// Writes mesh records in the layout the engine's mesh decoder reads
// (KivRTTI/Data/MeshRecord.h): the 4-byte header, the material names, the
// sub-meshes, the vertex format with its stream records, the attributes,
// then the stream bytes and the index data. The content tool writes the
// levels' meshes with it; test support writes its records with it too.
// It writes what it is given: checking a source against the decoder's
// bounds is the caller's business (tests write broken records on purpose).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Tools {

struct MeshRecordSubMesh {
    uint16_t mMaterial = 0;
    uint32_t mFirstIndex = 0;
    uint32_t mIndexCount = 0;
    float mBounds[6] = {}; // min x, y, z, max x, y, z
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
    uint8_t mIndexSizeCode = 1; // 0 one byte, 1 two, 2 four
    float mBounds[6] = {};
    uint32_t mVertexCount = 0;
    std::vector<MeshRecordStream> mStreams;
    std::vector<MeshRecordAttribute> mAttributes;
    std::vector<uint32_t> mIndices; // written in the index size
};

// The record's bytes.
std::string writeMeshRecord(const MeshRecordSource& source);

// Appends the floats' bytes as the record holds them (stream data, bounds).
void appendMeshFloats(std::string& out, const float* values, size_t count);

} // namespace Kiv::Tools
