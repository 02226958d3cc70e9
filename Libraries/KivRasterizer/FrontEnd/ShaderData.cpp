/*
 * Turns the bytes of a shader file into programs with compiled parameter blocks, plus the list of
 * passes that use them. parseShaderData checks the container, picks one section and walks its pass
 * entries; parseProgram reads a record the first time an entry points at it. Each record is
 * measured completely before anything is built, so a refused one leaves only a count and a warning
 * behind. Pass hashes and global names are resolved during the parse, so both tables must be
 * filled beforehand: what they lack at that moment is left out of the result.
 */
#include "KivRasterizer/FrontEnd/ShaderData.h"

#include "KivBase/Log/Log.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderParams.h"

#include <cstdio>
#include <cstring>

namespace Kiv::Rasterizer {

namespace {

// Copied bytewise because file fields need not be aligned: a constant's floats start two bytes
// into its run, and runs follow each other without padding. The value keeps the host's byte order.
uint32_t readU32(const uint8_t* bytes)
{
    uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

uint64_t readU64(const uint8_t* bytes)
{
    uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

float readFloat(const uint8_t* bytes)
{
    float value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The name in a fixed field, or null when the field holds no terminator.
const char* terminatedName(const uint8_t* field, uint32_t size)
{
    return std::memchr(field, 0, size) ? reinterpret_cast<const char*>(field) : nullptr;
}

// A reader over one program record that refuses to step past its end.
struct RecordReader {
    const uint8_t* mpBytes;
    uint32_t mSize;
    uint32_t mAt;

    // The sum is formed in 64 bits, so a large request cannot wrap round and appear to fit.
    bool has(uint64_t bytes) const { return uint64_t(mAt) + bytes <= mSize; }
    // Moves without checking. Call has() with the same size first, or the returned pointer may run
    // past the record.
    const uint8_t* take(uint32_t bytes)
    {
        const uint8_t* at = mpBytes + mAt;
        mAt += bytes;
        return at;
    }
};

// Adds a global parameter by address, not by value: the block reads the global's storage each time
// it is applied, so later changes show up without a rebuild, and that storage must outlive the
// block. An unknown name or a missing slot adds no entry, and the program is still kept.
void addGlobalReference(ShaderParamTable& table, uint32_t slot, uint32_t element, const char* name)
{
    GlobalShaderParams* globals = getGlobalShaderParams();
    if (!globals)
        return;
    const int32_t row = globals->indexOf(name);
    if (row < 0)
        return;
    // Resources go by the address of the location holding the object, so replacing the object
    // there reaches the blocks already compiled.
    if (globals->isResource(name)) {
        if (ResourceObject** resource = globals->resourceSlot(row, element))
            table.bindResourceRef(slot, resource, name);
        return;
    }
    const float* value = globals->floatSlot(row, element);
    if (!value)
        return;
    switch (getGlobalParamRows()[row].mType) {
    case kGlobalFloat:
        table.setValueByName(slot, value, 1, false, name);
        break;
    case kGlobalVec2:
        table.addVec2Ref(slot, value, name);
        break;
    case kGlobalVec3:
        table.addVec3Ref(slot, value, name);
        break;
    case kGlobalVec4:
        table.addVec4Ref(slot, value, name);
        break;
    default:
        break;
    }
}

// Reads one record into program; false when it does not fit its own size
// or passes a limit (nothing kept then).
bool parseProgram(const uint8_t* record, uint32_t size, ParsedShaderProgram& program, ParsedShader& out)
{
    const uint32_t constants = record[28];
    const uint32_t textures = record[29];
    const uint32_t ramps = record[30];
    const uint32_t globals = record[31];
    const uint32_t tags = record[32];
    // These three limits come first; the tag limit also protects the fixed mTags array copied into
    // below. Constants and globals have no limit here, as each count is a single byte and the
    // parameter table refuses what exceeds its capacity.
    if (textures > kMaxShaderTextures || ramps > kMaxShaderRamps || tags > kMaxShaderTags)
        return false;
    program.mStateWords[0] = readU64(record + 8);
    program.mStateWords[1] = readU64(record + 16);

    // Every run is checked before the builder sees any of it.
    RecordReader reader{record, size, kShaderProgramHeaderSize};
    for (uint32_t i = 0; i < constants; ++i) {
        if (!reader.has(2))
            return false;
        // A constant is a slot byte, a component byte, the floats and a 4-byte name hash. Three
        // components make 6 + 12 = 18 bytes, with the hash at byte 14.
        const uint32_t components = reader.mpBytes[reader.mAt + 1];
        if (!reader.has(6 + 4ull * components))
            return false;
        reader.take(6 + 4 * components);
    }
    const uint32_t constantsEnd = reader.mAt;
    if (!reader.has(uint64_t(textures) * kShaderTextureSize))
        return false;
    const uint8_t* textureRun = reader.take(textures * kShaderTextureSize);
    for (uint32_t i = 0; i < textures; ++i) {
        // Names are later used as C strings, so each needs its terminator within the field,
        // leaving at most 32 characters.
        if (!terminatedName(textureRun + i * kShaderTextureSize, kShaderTextureNameSize))
            return false;
    }
    if (!reader.has(uint64_t(ramps) * kShaderRampSize))
        return false;
    const uint8_t* rampRun = reader.take(ramps * kShaderRampSize);
    if (!reader.has(uint64_t(globals) * kShaderGlobalRefSize))
        return false;
    const uint8_t* globalRun = reader.take(globals * kShaderGlobalRefSize);
    for (uint32_t i = 0; i < globals; ++i) {
        if (!terminatedName(globalRun + i * kShaderGlobalRefSize + 2, kShaderGlobalNameSize))
            return false;
    }
    if (!reader.has(tags))
        return false;
    const uint8_t* tagRun = reader.take(tags);

    ShaderParamTable* table = ShaderParamTable::create();
    if (!table)
        return false;
    for (uint32_t at = kShaderProgramHeaderSize; at < constantsEnd;) {
        const uint32_t slot = record[at];
        const uint32_t components = record[at + 1];
        float values[4] = {};
        // A constant with 0 or more than 4 components gets no entry but is still stepped over by
        // its stated length, which keeps the following ones in place.
        if (components >= 1 && components <= 4) {
            for (uint32_t c = 0; c < components; ++c)
                values[c] = readFloat(record + at + 2 + 4 * c);
            table->setValue(slot, values, components, true, readU32(record + at + 2 + 4 * components));
        }
        at += 6 + 4 * components;
    }
    for (uint32_t i = 0; i < textures; ++i) {
        const uint8_t* texture = textureRun + i * kShaderTextureSize;
        const char* name = reinterpret_cast<const char*>(texture);
        ShaderTextureRef reference;
        reference.mSlot = texture[33];
        // One byte carries both address modes: 0x21 gives 1 for S and 2 for T.
        reference.mAddressS = texture[34] & 0xfu;
        reference.mAddressT = texture[34] >> 4;
        reference.mFilter = texture[35];
        std::snprintf(reference.mPath, sizeof reference.mPath, "build://%.2s/%s", name, name);
        // The entry is made with a null resource to reserve its place in the block;
        // storeResourceAtSlot can fill it by slot once a texture exists. Until then applying the
        // block binds nothing for it.
        table->bindResourceByHash(reference.mSlot, nullptr, readU32(texture + 36));
        out.mTexturePaths.emplace_back(reference.mPath);
        program.mTextures.push_back(reference);
    }
    for (uint32_t i = 0; i < ramps; ++i) {
        const uint8_t* ramp = rampRun + i * kShaderRampSize;
        ShaderRampRef reference;
        std::memcpy(reference.mColours, ramp, sizeof reference.mColours);
        // The slot byte follows the 256 floats. Ramps have no name, so they all get hash 0 and can
        // be told apart only by slot.
        reference.mSlot = ramp[1024];
        table->bindResourceByHash(reference.mSlot, nullptr, 0);
        program.mRamps.push_back(reference);
    }
    for (uint32_t i = 0; i < globals; ++i) {
        const uint8_t* global = globalRun + i * kShaderGlobalRefSize;
        addGlobalReference(*table, global[0], global[1], reinterpret_cast<const char*>(global + 2));
    }
    program.mTagCount = tags;
    std::memcpy(program.mTags, tagRun, tags);
    // Whatever follows the tags, up to the record's stated size, is program code; it may be empty.
    program.mCode.assign(record + reader.mAt, record + size);
    // The block gets its own copy of the entries, so the table can be destroyed right after.
    program.mpBlock = table->compile();
    ShaderParamTable::destroy(&table);
    return true;
}

// Reached once per distinct record offset, however many pass entries share it.
void dropProgram(const char* path, uint32_t offset, const char* why, ParsedShader& out)
{
    ++out.mDropped;
    KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: shader %s drops the program at %u: %s", path ? path : "(unnamed)",
            offset, why);
}

} // namespace

uint32_t shaderSectionId(int32_t backendKind)
{
    if (backendKind >= 1 && backendKind <= 4)
        return uint32_t(backendKind);
    return backendKind == 5 ? 4u : 0u;
}

// A build step that takes over a block must set mpBlock to null, or the block is released a second
// time here. release() frees the block's contents, delete the block itself.
ParsedShader::~ParsedShader()
{
    for (ParsedShaderProgram& program : mPrograms) {
        if (program.mpBlock) {
            program.mpBlock->release();
            delete program.mpBlock;
        }
    }
}

void parseShaderData(const uint8_t* data, size_t size, uint32_t sectionId, const char* path, ParsedShader& out)
{
    const char* name = path ? path : "(unnamed)";
    if (!data || size < kShaderContainerHeaderSize) {
        KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: shader %s has no container header", name);
        return;
    }
    const uint32_t sections = readU32(data + kShaderSectionCountOffset);
    if (sections > kMaxShaderSections || size < kShaderContainerHeaderSize + 4ull * sections) {
        KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: shader %s states %u sections", name, sections);
        return;
    }
    // Offsets must lie in the file and follow each other.
    uint32_t previous = 0;
    for (uint32_t i = 0; i < sections; ++i) {
        const uint32_t offset = readU32(data + kShaderContainerHeaderSize + 4 * i);
        // Ascending offsets bounded by the file size are what keep end - begin below from going
        // negative.
        if (offset < previous || offset > size) {
            KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: shader %s has section %u out of place", name, i);
            return;
        }
        previous = offset;
    }
    int32_t chosen = -1;
    // The first section with the id wins. Having none is not an error and returns without a
    // warning.
    for (uint32_t i = 0; i < sections && chosen < 0; ++i) {
        if (data[kShaderSectionIdsOffset + i] == sectionId)
            chosen = int32_t(i);
    }
    if (chosen < 0)
        return;
    const uint32_t begin = readU32(data + kShaderContainerHeaderSize + 4 * uint32_t(chosen));
    // A section ends where the next one begins, the last at the end of the file. With offsets 28
    // and 100 in a file of 160 bytes, the sections hold 72 and 60 bytes.
    const uint32_t end = uint32_t(chosen) + 1 < sections
                             ? readU32(data + kShaderContainerHeaderSize + 4 * (uint32_t(chosen) + 1))
                             : uint32_t(size);
    const uint8_t* section = data + begin;
    const uint32_t sectionSize = end - begin;
    if (sectionSize < kShaderSectionHeaderSize) {
        KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: shader %s has a section too short for its header", name);
        return;
    }
    // Only the high half of the word is the count: 0x00030000 means 3 entries.
    uint32_t entries = readU32(section + kShaderPassCountOffset) >> 16;
    if (entries > kMaxShaderPassEntries)
        entries = kMaxShaderPassEntries;
    if (uint64_t(kShaderSectionHeaderSize) + uint64_t(kShaderPassEntrySize) * entries > sectionSize) {
        KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: shader %s states %u pass entries its section cannot hold", name,
                entries);
        // Keeps the entries that fit whole: a section of 30 bytes has room for (30 - 12) / 8 = 2.
        entries = (sectionSize - kShaderSectionHeaderSize) / kShaderPassEntrySize;
    }

    // Record offsets in order of first appearance, and what became of each.
    std::vector<uint32_t> offsets;
    // Runs parallel to offsets: the index into out.mPrograms, or -1 for a dropped record.
    std::vector<int32_t> programOf;
    for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t* entry = section + kShaderSectionHeaderSize + kShaderPassEntrySize * i;
        const uint32_t hash = readU32(entry);
        // An entry for an unregistered pass is skipped before its offset is looked at, so a record
        // used only by such passes is neither parsed nor counted as dropped.
        const uint8_t passIndex = findPassIndex(&hash, 1);
        if (passIndex == kNoPassIndex)
            continue;
        const uint32_t offset = readU32(entry + 4);
        uint32_t number = 0;
        // Entries sharing a record share its program: offsets 64, 200, 64 give programs 0, 1, 0.
        while (number < offsets.size() && offsets[number] != offset)
            ++number;
        if (number == offsets.size()) {
            offsets.push_back(offset);
            int32_t parsed = -1;
            // Counts distinct records seen, dropped ones included, so a ninth is refused even if
            // earlier ones failed.
            if (offsets.size() > kMaxShaderPrograms) {
                dropProgram(path, offset, "more than 8 programs", out);
            } else if (offset > sectionSize || sectionSize - offset < kShaderProgramHeaderSize) {
                dropProgram(path, offset, "the record lies outside its section", out);
            } else {
                const uint8_t* record = section + offset;
                const int32_t recordSize = int32_t(readU32(record + kShaderRecordSizeOffset));
                // The size is signed: a negative one fails the first comparison and never reaches
                // the unsigned one.
                if (recordSize < int32_t(kShaderProgramHeaderSize) || uint32_t(recordSize) > sectionSize - offset) {
                    dropProgram(path, offset, "the record size does not fit", out);
                } else {
                    ParsedShaderProgram program;
                    if (parseProgram(record, uint32_t(recordSize), program, out)) {
                        parsed = int32_t(out.mPrograms.size());
                        // The move copies the raw mpBlock pointer. ParsedShaderProgram has no
                        // destructor, so the local going out of scope does not free the block, and
                        // from here out owns it.
                        out.mPrograms.push_back(std::move(program));
                    } else {
                        dropProgram(path, offset, "its runs do not fit the record or the limits", out);
                    }
                }
            }
            programOf.push_back(parsed);
        }
        // An entry whose record was dropped adds no pass, so the shader has no program for it from
        // this entry.
        if (programOf[number] >= 0)
            out.mPasses.push_back(ShaderPassProgram{passIndex, uint8_t(programOf[number])});
    }
}

} // namespace Kiv::Rasterizer
