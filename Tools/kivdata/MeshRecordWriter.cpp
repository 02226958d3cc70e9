/*
 * Turns a MeshRecordSource into one string of bytes, value by value and without padding.
 * writeMeshRecord puts a count ahead of each list and leaves the bulky stream and index data to
 * the end. The compile-time sums tie the sizes written here to the decoder's constants.
 */
#include "Tools/kivdata/MeshRecordWriter.h"

#include "KivRTTI/Data/MeshRecord.h"

#include <cstring>

namespace Kiv::Tools {

namespace {

using namespace Kiv::DataMgr;

// The argument's type alone decides how many bytes are written, hence the casts at the calls; a
// plain int would take four. Bytes go out in the host's order.
template <typename T>
void append(std::string& out, T value)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

// The parts whose sizes the decoder fixes, checked as they are written.
constexpr uint32_t kSubMeshWritten = 2 + 4 + 4 + 6 * 4 + 1 + 36;
// In order: a zero byte, the index size code, the bounds, the index count, the vertex count and
// the stream count, 35 bytes in all.
constexpr uint32_t kFormatWritten = 1 + 1 + 6 * 4 + 4 + 4 + 1;
constexpr uint32_t kStreamWritten = 1 + 4 + 4;
constexpr uint32_t kAttributeWritten = 1 + 1 + 1 + 1 + 4;
static_assert(kSubMeshWritten == kSubMeshRecordSize);
static_assert(kFormatWritten == kMeshFormatHeaderSize);
static_assert(kStreamWritten == kMeshStreamRecordSize);
static_assert(kAttributeWritten == kMeshAttributeRecordSize);
// The fields ahead of the bones take 2 + 4 + 4 + 24 + 1 = 35 bytes.
static_assert(sizeof(MeshRecordSubMesh::mBones) == kSubMeshRecordSize - 35);

} // namespace

void appendMeshFloats(std::string& out, const float* values, size_t count)
{
    for (size_t index = 0; index < count; ++index)
        append(out, values[index]);
}

std::string writeMeshRecord(const MeshRecordSource& source)
{
    std::string out("MESH");
    static_assert(sizeof("MESH") - 1 == kMeshRecordHeaderSize);
    append(out, static_cast<uint16_t>(source.mNames.size()));
    // The extra byte is the terminating zero that ends the name; no length is written.
    for (const std::string& name : source.mNames)
        out.append(name.c_str(), name.size() + 1);
    append(out, static_cast<uint16_t>(source.mSubMeshes.size()));
    for (const MeshRecordSubMesh& subMesh : source.mSubMeshes) {
        append(out, subMesh.mMaterial);
        append(out, subMesh.mFirstIndex);
        append(out, subMesh.mIndexCount);
        appendMeshFloats(out, subMesh.mBounds, 6);
        append(out, subMesh.mBoneCount);
        // All 36 bone bytes are written whatever mBoneCount says, which keeps the record's size
        // fixed.
        out.append(reinterpret_cast<const char*>(subMesh.mBones), sizeof subMesh.mBones);
    }
    append(out, uint8_t{0});
    append(out, source.mIndexSizeCode);
    appendMeshFloats(out, source.mBounds, 6);
    append(out, static_cast<uint32_t>(source.mIndices.size()));
    append(out, source.mVertexCount);
    append(out, static_cast<uint8_t>(source.mStreams.size()));
    for (const MeshRecordStream& stream : source.mStreams) {
        append(out, stream.mUsage);
        append(out, static_cast<uint32_t>(stream.mBytes.size()));
        append(out, stream.mStride);
    }
    append(out, static_cast<uint8_t>(source.mAttributes.size()));
    for (const MeshRecordAttribute& attribute : source.mAttributes) {
        append(out, attribute.mSlot);
        append(out, attribute.mStream);
        append(out, attribute.mFormat);
        append(out, attribute.mComponents);
        append(out, attribute.mOffset);
    }
    // The bytes follow in the same order as the stream records above.
    for (const MeshRecordStream& stream : source.mStreams)
        out += stream.mBytes;
    // Narrowing keeps the low bytes: under code 1 an index of 65536 would be written as 0, so the
    // code must suit the largest index.
    for (uint32_t index : source.mIndices) {
        if (source.mIndexSizeCode == 0)
            append(out, static_cast<uint8_t>(index));
        else if (source.mIndexSizeCode == 1)
            append(out, static_cast<uint16_t>(index));
        else
            append(out, index);
    }
    return out;
}

} // namespace Kiv::Tools
