/*
 * Scalar reads test their range with holds before touching the bytes, and text and list reads do
 * so through readPointer. The record only borrows its bytes, so they must outlive it and any
 * record embedded in it. The size bounds the pointer field, not its target: a list ends only at
 * its null element.
 */
#include "Common/DesignData/DesignRecord.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivRTTI/Schema/TypeInfo.h"

#include <cstring>

namespace Kiv::Solvane {

DesignRecord::DesignRecord(const void* data, uint32_t size)
    : mpData(static_cast<const uint8_t*>(data)), mSize(data ? size : 0)
{
}

DesignRecord DesignRecord::ofType(const void* data, const Kiv::RTTI::TypeInfo* type,
                                  const Kiv::RTTI::TypeInfo& expected)
{
    // Types match by address, not by name or layout.
    if (!data || type != &expected)
        return {};
    return DesignRecord(data, expected.size());
}

bool DesignRecord::holds(uint32_t offset, uint32_t width) const
{
    // Subtracting avoids a wrapping sum: with size 16, offset 0xFFFFFFFC plus width 8 would wrap
    // to 4 and pass.
    return mpData && offset <= mSize && width <= mSize - offset;
}

int32_t DesignRecord::readI32(uint32_t offset) const
{
    return holds(offset, 4) ? int32_t(Kiv::Base::readU32(mpData + offset)) : 0;
}

uint32_t DesignRecord::readU32(uint32_t offset) const
{
    return holds(offset, 4) ? Kiv::Base::readU32(mpData + offset) : 0;
}

float DesignRecord::readF32(uint32_t offset) const
{
    return holds(offset, 4) ? Kiv::Base::readF32(mpData + offset) : 0.0f;
}

bool DesignRecord::readBool(uint32_t offset) const
{
    return holds(offset, 1) && mpData[offset] != 0;
}

const void* DesignRecord::readPointer(uint32_t offset) const
{
    const void* pointer = nullptr;
    if (holds(offset, sizeof pointer))
        std::memcpy(&pointer, mpData + offset, sizeof pointer);
    return pointer;
}

const char* DesignRecord::readText(uint32_t offset) const
{
    return static_cast<const char*>(readPointer(offset));
}

DesignRecord DesignRecord::embedded(uint32_t offset, uint32_t size) const
{
    // Offsets in the result count from the embedded record's start.
    return holds(offset, size) ? DesignRecord(mpData + offset, size) : DesignRecord();
}

uint32_t DesignRecord::listCount(uint32_t offset) const
{
    const auto* elements = static_cast<const void* const*>(readPointer(offset));
    uint32_t count = 0;
    while (elements && elements[count])
        ++count;
    return count;
}

const void* DesignRecord::listAt(uint32_t offset, uint32_t index) const
{
    const auto* elements = static_cast<const void* const*>(readPointer(offset));
    if (!elements)
        return nullptr;
    // Checking each earlier element keeps the walk inside the array: with two elements, index 2
    // returns the terminator and index 5 stops there.
    for (uint32_t i = 0; i < index; ++i)
        if (!elements[i])
            return nullptr;
    return elements[index];
}

} // namespace Kiv::Solvane
