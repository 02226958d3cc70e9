#pragma once
// The mesh record as the mesh decoder reads it (little-endian, packed):
// a 4-byte header it skips, the material names (u16 count, NUL-terminated
// names), the sub-meshes (u16 count, 71-byte records), the vertex format
// (35-byte header, one 9-byte record per stream), the attributes (byte
// count, 8-byte records), then the stream bytes and the index data.
//
// decodeMeshRecord walks the five parts in order, each handler starting
// where the previous one stopped, and never hands a handler a part that
// lies outside the record.
#include <cstdint>

namespace Kiv::DataMgr {

constexpr uint32_t kMeshRecordHeaderSize = 4;
constexpr uint32_t kSubMeshRecordSize = 71;
constexpr uint32_t kMeshFormatHeaderSize = 35;
constexpr uint32_t kMeshStreamRecordSize = 9;
constexpr uint32_t kMeshAttributeRecordSize = 8;
// What a handler answers to stop the walk.
constexpr uint32_t kMeshRecordRejected = 0xFFFFFFFFu;

class MeshRecordHandler {
public:
    virtual ~MeshRecordHandler() = default;
    // Each receives its part's address and the bytes left in the record
    // from there, and answers the bytes it consumed (at most `left`) or
    // kMeshRecordRejected.
    virtual uint32_t names(const uint8_t* part, uint32_t left) = 0;
    virtual uint32_t subMeshes(const uint8_t* part, uint32_t left) = 0;
    virtual uint32_t format(const uint8_t* part, uint32_t left) = 0;
    virtual uint32_t attributes(const uint8_t* part, uint32_t left) = 0;
    virtual uint32_t finish(const uint8_t* part, uint32_t left) = 0;
};

// Names at offset 4, then sub-meshes, format, attributes and finish. The
// finishing handler's answer, or kMeshRecordRejected when the record is
// shorter than its header, a handler rejects or claims more than is left.
uint32_t decodeMeshRecord(const uint8_t* record, uint32_t size, MeshRecordHandler& handler);

// The 71 bytes copied into `out`. 71.
uint32_t readSubMeshRecord(const uint8_t* record, void* out);
// Unused byte; index size code; six bound floats (min x, y, z, max x, y,
// z); index count at 26; vertex count at 30; stream count at 34. 35.
uint32_t readFormatHeader(const uint8_t* record, uint8_t* unused, uint8_t* indexSizeCode, float* bounds,
                          uint32_t* indexCount, uint32_t* vertexCount, uint8_t* streamCount);
// Usage code, byte size, stride. 9.
uint32_t readStreamRecord(const uint8_t* record, uint8_t* usage, uint32_t* byteSize, uint32_t* stride);
// Slot, stream index, format code, component count, offset. 8.
uint32_t readAttributeRecord(const uint8_t* record, uint8_t* slot, uint8_t* stream, uint8_t* format,
                             uint8_t* components, uint32_t* offset);

} // namespace Kiv::DataMgr
