#pragma once
// The shader data file: a container of sections, one per back-end kind;
// the section holds pass entries naming program records, and each record
// its render state, constants, textures, colour ramps, references to global
// parameters, tags and the back end's program code. The file is outside
// input: every offset, count and name is checked against the bytes before
// it is read, and a program record that does not fit is dropped with one
// Warning naming the shader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Rasterizer {

class ShaderParamBlock;

// The container: u32 section count at 8, the sections' u8 ids at 12 (one
// per section, up to 8), then from 20 one u32 file offset per section. A
// section: its u32 pass-entry count in the high 16 bits of the word at 8,
// then from 12 the 8-byte pass entries {u32 pass-name hash, u32 record
// offset from the section's start}. A program record states its own size
// as an i32 at 4.
constexpr uint32_t kShaderSectionCountOffset = 8;
constexpr uint32_t kShaderSectionIdsOffset = 12;
constexpr uint32_t kShaderContainerHeaderSize = 20;
constexpr uint32_t kShaderPassCountOffset = 8;
constexpr uint32_t kShaderSectionHeaderSize = 12;
constexpr uint32_t kShaderPassEntrySize = 8;
constexpr uint32_t kShaderRecordSizeOffset = 4;
constexpr uint32_t kMaxShaderSections = 8;
constexpr uint32_t kMaxShaderPassEntries = 32;
constexpr uint32_t kMaxShaderPrograms = 8;
constexpr uint32_t kMaxShaderTextures = 16;
constexpr uint32_t kMaxShaderRamps = 8;
constexpr uint32_t kMaxShaderTags = 8;
constexpr uint32_t kShaderProgramHeaderSize = 40;
constexpr uint32_t kShaderTextureSize = 40;
constexpr uint32_t kShaderTextureNameSize = 33;
constexpr uint32_t kShaderRampSize = 1027;
constexpr uint32_t kShaderRampFloats = 256;
constexpr uint32_t kShaderGlobalRefSize = 35;
constexpr uint32_t kShaderGlobalNameSize = 33;
constexpr uint32_t kShaderTexturePathSize = 64; // 63 characters and the terminator

// The section id the back-end kind reads: kinds 1 to 4 their own, 5 id 4,
// any other 0.
uint32_t shaderSectionId(int32_t backendKind);

struct ShaderTextureRef {
    uint32_t mSlot = 0;
    uint32_t mAddressS = 0;
    uint32_t mAddressT = 0;
    uint32_t mFilter = 0;
    char mPath[kShaderTexturePathSize] = {};
};

struct ShaderRampRef {
    uint32_t mSlot = 0;
    float mColours[kShaderRampFloats] = {};
};

// One program record as parsed: its compiled block (null when it has no
// entries) and what the build step still needs.
struct ParsedShaderProgram {
    ShaderParamBlock* mpBlock = nullptr;
    uint64_t mStateWords[2] = {};
    uint32_t mTagCount = 0;
    uint8_t mTags[kMaxShaderTags] = {};
    std::vector<ShaderTextureRef> mTextures;
    std::vector<ShaderRampRef> mRamps;
    std::vector<uint8_t> mCode;
};

struct ShaderPassProgram {
    uint8_t mPassIndex;
    uint8_t mProgram; // index into mPrograms
};

struct ParsedShader {
    ParsedShader() = default;
    ParsedShader(const ParsedShader&) = delete;
    ParsedShader& operator=(const ParsedShader&) = delete;
    // Releases and frees the blocks no build took.
    ~ParsedShader();

    std::vector<ParsedShaderProgram> mPrograms;
    std::vector<ShaderPassProgram> mPasses;
    // The texture paths to request, in order of appearance.
    std::vector<std::string> mTexturePaths;
    // Program records dropped for not fitting the file or the limits.
    uint32_t mDropped = 0;
};

// Parses the section of the given id. Pass hashes are looked up in the
// pass-name table, global references in the global parameter table. A file
// without the section, or whose container does not fit, gives no programs
// (the latter with a Warning).
void parseShaderData(const uint8_t* data, size_t size, uint32_t sectionId, const char* path, ParsedShader& out);

} // namespace Kiv::Rasterizer
