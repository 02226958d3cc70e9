/*
 * Serialises shader sections into one byte vector. Each program becomes a self-contained record
 * first. writeShaderData then lays those records behind their section's pass entries, turns
 * program indices into byte offsets and appends the finished section to the output. Sizes and
 * offsets are filled in once the bytes they describe are known, so headers start as zeros and are
 * patched in place. There is no shared state: the helpers only grow or patch the vector they are
 * given.
 */
#include "Tools/kivdata/ShaderDataWriter.h"

#include "KivRasterizer/FrontEnd/ShaderData.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Tools {

namespace {

using namespace Kiv::Rasterizer;

// putting a ramp writes its whole colour array, so the array must hold exactly the number of
// floats the format counts for a ramp.
static_assert(sizeof(ShaderDataRamp::mColours) / sizeof(float) == kShaderRampFloats);

// Appends the value's bytes in the machine's own byte order. The memcpy matters because
// single-byte fields leave later floats and hashes at unaligned offsets.
template <typename T>
void put(std::vector<uint8_t>& out, T value)
{
    const size_t at = out.size();
    out.resize(at + sizeof value);
    std::memcpy(out.data() + at, &value, sizeof value);
}

// Overwrites bytes that already exist and never grows the vector: at + sizeof value must lie
// within out.
template <typename T>
void putAt(std::vector<uint8_t>& out, size_t at, T value)
{
    std::memcpy(out.data() + at, &value, sizeof value);
}

// The field keeps its size whatever the name's length: a shorter name is padded with zeros, a
// longer one is cut, and one that fills the field has no terminator.
void putName(std::vector<uint8_t>& out, const std::string& name, size_t field)
{
    const size_t at = out.size();
    out.resize(at + field, 0);
    std::memcpy(out.data() + at, name.data(), name.size() < field ? name.size() : field);
}

// The lists follow the header without padding, in the order of the counts at bytes 28 to 32. An
// entry's position depends on everything before it, so this order must not change.
std::vector<uint8_t> programRecord(const ShaderDataProgram& program)
{
    std::vector<uint8_t> record(kShaderProgramHeaderSize, 0);
    putAt(record, 8, program.mStateWords[0]);
    putAt(record, 16, program.mStateWords[1]);
    record[28] = uint8_t(program.mConstants.size());
    record[29] = uint8_t(program.mTextures.size());
    record[30] = uint8_t(program.mRamps.size());
    record[31] = uint8_t(program.mGlobals.size());
    record[32] = uint8_t(program.mTags.size());
    // A constant with 4 values takes 22 bytes: slot, count, 16 bytes of floats and a 4-byte hash.
    for (const ShaderDataConstant& constant : program.mConstants) {
        record.push_back(constant.mSlot);
        record.push_back(uint8_t(constant.mValues.size()));
        for (float value : constant.mValues)
            put(record, value);
        put(record, constant.mNameHash);
    }
    for (const ShaderDataTexture& texture : program.mTextures) {
        putName(record, texture.mName, kShaderTextureNameSize);
        record.push_back(texture.mSlot);
        record.push_back(texture.mAddressModes);
        record.push_back(texture.mFilter);
        put(record, texture.mNameHash);
    }
    for (const ShaderDataRamp& ramp : program.mRamps) {
        for (float value : ramp.mColours)
            put(record, value);
        record.push_back(ramp.mSlot);
        record.push_back(0);
        record.push_back(0);
    }
    for (const ShaderDataGlobal& global : program.mGlobals) {
        record.push_back(global.mSlot);
        record.push_back(global.mElement);
        putName(record, global.mRow, kShaderGlobalNameSize);
    }
    record.insert(record.end(), program.mTags.begin(), program.mTags.end());
    record.insert(record.end(), program.mCode.begin(), program.mCode.end());
    // The size covers the header too and is known only after the code has been appended.
    putAt(record, kShaderRecordSizeOffset, int32_t(record.size()));
    return record;
}

} // namespace

std::vector<uint8_t> writeShaderData(const std::vector<ShaderDataSection>& sections, ShaderDataLayout* layout)
{
    std::vector<uint8_t> out(kShaderContainerHeaderSize + 4 * sections.size(), 0);
    putAt(out, kShaderSectionCountOffset, uint32_t(sections.size()));
    for (size_t i = 0; i < sections.size() && i < kMaxShaderSections; ++i)
        out[kShaderSectionIdsOffset + i] = sections[i].mId;
    ShaderDataLayout written;
    for (size_t s = 0; s < sections.size(); ++s) {
        const ShaderDataSection& section = sections[s];
        const uint32_t begin = uint32_t(out.size());
        putAt(out, kShaderContainerHeaderSize + 4 * s, begin);
        written.mSectionOffsets.push_back(begin);
        std::vector<std::vector<uint8_t>> records;
        for (const ShaderDataProgram& program : section.mPrograms)
            records.push_back(programRecord(program));
        const uint32_t header = kShaderSectionHeaderSize + kShaderPassEntrySize * uint32_t(section.mPasses.size());
        std::vector<uint32_t> offsets;
        // Record offsets count from the section's start. With a 24-byte header and a first record
        // of 60 bytes, the second record begins at 84.
        uint32_t at = header;
        for (const std::vector<uint8_t>& record : records) {
            offsets.push_back(at);
            at += uint32_t(record.size());
        }
        std::vector<uint8_t> bytes(header, 0);
        // The count sits in the upper half of the 32-bit word: 3 passes are written as 0x00030000.
        putAt(bytes, kShaderPassCountOffset, uint32_t(section.mPasses.size()) << 16);
        for (size_t p = 0; p < section.mPasses.size(); ++p) {
            const ShaderDataPass& pass = section.mPasses[p];
            const size_t entry = kShaderSectionHeaderSize + kShaderPassEntrySize * p;
            putAt(bytes, entry, pass.mHash);
            // A raw offset is written untouched, even one that points at no record. An index past
            // the last program gives offset 0.
            const uint32_t offset =
                pass.mbRawOffset ? pass.mProgram : (pass.mProgram < offsets.size() ? offsets[pass.mProgram] : 0);
            putAt(bytes, entry + 4, offset);
        }
        std::vector<uint32_t> fileOffsets;
        for (size_t r = 0; r < records.size(); ++r) {
            // The layout reports positions from the start of the file, unlike the pass entries, so
            // the section's own start is added.
            fileOffsets.push_back(begin + offsets[r]);
            bytes.insert(bytes.end(), records[r].begin(), records[r].end());
        }
        written.mRecordOffsets.push_back(fileOffsets);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    if (layout)
        *layout = written;
    return out;
}

std::vector<uint8_t> shaderCodeNaming(const std::string& name)
{
    // Four zero bytes, the name, its terminator; sized once (growing from
    // four bytes trips a false array-bounds warning of GCC 12 at -O2).
    std::vector<uint8_t> code(4 + name.size() + 1, 0);
    std::copy(name.begin(), name.end(), code.begin() + 4);
    return code;
}

} // namespace Kiv::Tools
