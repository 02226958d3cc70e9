#pragma once
// Writes shader data files in the form parseShaderData reads: the container
// with its sections, each section's pass entries and program records
// (render state, constants, textures, ramps, global references, tags and
// the program code). The content tool writes the game's materials with it;
// test fixtures write theirs.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Tools {

struct ShaderDataConstant {
    uint8_t mSlot = 0;
    std::vector<float> mValues; // its count is the component count written
    uint32_t mNameHash = 0;
};

struct ShaderDataTexture {
    std::string mName; // written into its fixed field, terminated when it fits
    uint8_t mSlot = 0;
    uint8_t mAddressModes = 0; // s in the low nibble, t in the high
    uint8_t mFilter = 0;
    uint32_t mNameHash = 0;
};

struct ShaderDataRamp {
    float mColours[256] = {};
    uint8_t mSlot = 0;
};

struct ShaderDataGlobal {
    uint8_t mSlot = 0;
    uint8_t mElement = 0;
    std::string mRow;
};

struct ShaderDataProgram {
    uint64_t mStateWords[2] = {0x80800001cffull, 0};
    std::vector<ShaderDataConstant> mConstants;
    std::vector<ShaderDataTexture> mTextures;
    std::vector<ShaderDataRamp> mRamps;
    std::vector<ShaderDataGlobal> mGlobals;
    std::vector<uint8_t> mTags;
    std::vector<uint8_t> mCode;
};

// program: index into the section's programs, or an offset of its own when
// mbRawOffset is set.
struct ShaderDataPass {
    uint32_t mHash = 0;
    uint32_t mProgram = 0;
    bool mbRawOffset = false;
};

struct ShaderDataSection {
    uint8_t mId = 0;
    std::vector<ShaderDataPass> mPasses;
    std::vector<ShaderDataProgram> mPrograms;
};

// Where the writer put things, for callers that patch the bytes after.
struct ShaderDataLayout {
    std::vector<uint32_t> mSectionOffsets;
    // File offset of each program record, per section.
    std::vector<std::vector<uint32_t>> mRecordOffsets;
};

std::vector<uint8_t> writeShaderData(const std::vector<ShaderDataSection>& sections,
                                     ShaderDataLayout* layout = nullptr);
// A program code block naming a shader file, as the back end loads it: a
// u16 0 at offset 2, then the name and its terminator at 4.
std::vector<uint8_t> shaderCodeNaming(const std::string& name);

} // namespace Kiv::Tools
