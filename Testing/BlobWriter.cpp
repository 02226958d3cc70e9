/*
 * Builds section containers and DEF0 blobs as byte strings in memory. The add methods only queue a
 * tag and a plain payload; bytes() then writes the header and the chunks in that order and
 * scrambles a copy of the image payloads. The key choice can therefore be set before or after the
 * images are added, and bytes() can be called repeatedly with the same result.
 */
#include "Testing/BlobWriter.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivRTTI/Data/KeyTables.h"

#include <cstring>

namespace Kiv::Testing {

namespace {

constexpr uint32_t kFirstChunkOffset = 16;

} // namespace

void appendU16(std::string& out, uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>(value >> 8));
}

void appendU32(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}

std::string sectionContainer(const std::vector<std::pair<uint8_t, std::string>>& sections)
{
    // The id field below has exactly eight bytes, so a ninth section would have no place for its
    // id.
    if (sections.size() > 8)
        return {};
    std::string out(8, '\0');
    appendU32(out, static_cast<uint32_t>(sections.size()));
    std::string ids(8, '\0');
    for (size_t i = 0; i < sections.size(); ++i)
        ids[i] = static_cast<char>(sections[i].first);
    out += ids;
    // Offsets count from the container's start, past the 20 fixed bytes and the offset table.
    // Sections of 3 and 5 bytes get offsets 28 and 31, and the container is 36 bytes long.
    uint32_t start = static_cast<uint32_t>(out.size() + 4 * sections.size());
    for (const auto& section : sections) {
        appendU32(out, start);
        start += static_cast<uint32_t>(section.second.size());
    }
    for (const auto& section : sections)
        out += section.second;
    return out;
}

std::string definitionDocument(const std::string& blob)
{
    return sectionContainer({{kDefinitionSection, blob}});
}

void scramble(std::string& bytes, uint32_t keyWord, uint32_t seed)
{
    if (bytes.size() <= 3)
        return;
    const uint8_t keyBytes[4] = {uint8_t(keyWord), uint8_t(keyWord >> 8), uint8_t(keyWord >> 16),
                                 uint8_t(keyWord >> 24)};
    const uint32_t mask = Kiv::Base::hashLookup2(keyBytes, 4, seed);
    uint32_t previous = seed;
    // Only whole words change: of 10 bytes, the last two stay plain.
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
        uint32_t plain = 0;
        for (int i = 0; i < 4; ++i)
            plain |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
        // Each word is mixed with the stored word before it, rotated left by one bit; the first
        // word uses the seed instead. A reader has the stored words at hand, so it can undo this
        // front to back.
        const uint32_t stored = plain ^ mask ^ ((previous << 1) | (previous >> 31));
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>(stored >> (8 * i));
        previous = stored;
    }
}

uint32_t BlobWriter::typeHash(const std::string& typeName)
{
    return Kiv::Base::hashLookup2(typeName.data(), static_cast<uint32_t>(typeName.size()),
                                  Kiv::Base::kLookup2TypeSeed);
}

void BlobWriter::addImage(const std::string& image)
{
    addChunk("INST", image);
}

void BlobWriter::addPatches(const std::vector<Patch>& patches)
{
    std::string payload;
    appendU32(payload, static_cast<uint32_t>(patches.size()));
    // The zero word makes an 8-byte header before the pairs, so two patches give a 24-byte
    // payload.
    appendU32(payload, 0);
    for (const Patch& patch : patches) {
        appendU32(payload, patch.slot);
        appendU32(payload, patch.target);
    }
    addChunk("PTCH", payload);
}

namespace {

std::string symbolPayload(uint32_t objectOffset, uint32_t typeNameHash, const std::string& name)
{
    std::string payload;
    appendU32(payload, objectOffset);
    appendU32(payload, typeNameHash);
    payload += name;
    payload.push_back('\0');
    return payload;
}

} // namespace

void BlobWriter::addSymbol(uint32_t objectOffset, uint32_t typeNameHash, const std::string& name)
{
    addChunk("SYMB", symbolPayload(objectOffset, typeNameHash, name));
}

void BlobWriter::addSymbol(uint32_t objectOffset, uint32_t typeNameHash, const std::string& name, uint32_t key)
{
    std::string payload = symbolPayload(objectOffset, typeNameHash, name);
    // The key follows the name's terminator directly, without alignment: for the name "ab" it
    // starts at payload byte 11.
    appendU32(payload, key);
    addChunk("SYMB", payload);
}

void BlobWriter::addChunk(const std::string& tag, const std::string& payload)
{
    mChunks.push_back({tag.substr(0, 4), payload});
}

std::string BlobWriter::bytes() const
{
    std::string out = "DEF0";
    appendU32(out, kFirstChunkOffset);
    out.push_back('\0');
    out.push_back(static_cast<char>(mKeyChoice));
    // Ten bytes are written by now; the resize zero-fills the rest, so the first chunk lands on
    // the offset stored above.
    out.resize(kFirstChunkOffset, '\0');
    // Other choices leave images plain and never index the key table, though the choice byte is
    // still written as set.
    const bool scrambled = mKeyChoice >= 1 && mKeyChoice <= 15;
    for (const Chunk& chunk : mChunks) {
        std::string payload = chunk.payload;
        if (scrambled && chunk.tag == "INST")
            scramble(payload, Kiv::DataMgr::BlobKeyTable[mKeyChoice], static_cast<uint32_t>(payload.size()));
        std::string tag = chunk.tag;
        tag.resize(4, ' ');
        out += tag;
        // The size counts the tag and the size word too: a 5-byte payload is stored as 13, and the
        // next chunk follows without padding.
        appendU32(out, static_cast<uint32_t>(payload.size() + 8));
        out += payload;
    }
    return out;
}

} // namespace Kiv::Testing
