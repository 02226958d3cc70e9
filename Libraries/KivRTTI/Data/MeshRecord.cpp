#include "KivRTTI/Data/MeshRecord.h"

#include "KivRTTI/Data/RecordReader.h"

namespace Kiv::DataMgr {

uint32_t decodeMeshRecord(const uint8_t* record, uint32_t size, MeshRecordHandler& handler)
{
    if (!record || size < kMeshRecordHeaderSize)
        return kMeshRecordRejected;
    using Step = uint32_t (MeshRecordHandler::*)(const uint8_t*, uint32_t);
    static constexpr Step kSteps[] = {&MeshRecordHandler::names, &MeshRecordHandler::subMeshes,
                                      &MeshRecordHandler::format, &MeshRecordHandler::attributes,
                                      &MeshRecordHandler::finish};
    uint32_t offset = kMeshRecordHeaderSize;
    uint32_t used = 0;
    for (Step step : kSteps) {
        used = (handler.*step)(record + offset, size - offset);
        if (used == kMeshRecordRejected || used > size - offset)
            return kMeshRecordRejected;
        offset += used;
    }
    return used;
}

uint32_t readSubMeshRecord(const uint8_t* record, void* out) { return RecordReader::copyStreamHeader(record, out); }

uint32_t readFormatHeader(const uint8_t* record, uint8_t* unused, uint8_t* indexSizeCode, float* bounds,
                          uint32_t* indexCount, uint32_t* vertexCount, uint8_t* streamCount)
{
    return RecordReader::readIndexHeader(record, unused, indexSizeCode, bounds, indexCount, vertexCount,
                                         streamCount);
}

uint32_t readStreamRecord(const uint8_t* record, uint8_t* usage, uint32_t* byteSize, uint32_t* stride)
{
    return RecordReader::readIndexRange(record, usage, byteSize, stride);
}

uint32_t readAttributeRecord(const uint8_t* record, uint8_t* slot, uint8_t* stream, uint8_t* format,
                             uint8_t* components, uint32_t* offset)
{
    return RecordReader::readPackedEntry(record, slot, stream, format, components, offset);
}

} // namespace Kiv::DataMgr
