/*
 * Splits a blob into tagged chunks, changes their payloads in memory and has BlobWriter join them
 * again. Objects are located through the SYMB chunks, values lie in the INST image, and pointers
 * are pairs in PTCH. The write methods use INST and PTCH without a check, so read must have
 * returned true first.
 */
#include "Testing/DefinitionBlobEdit.h"

#include "Testing/BlobWriter.h"


namespace Kiv::Testing {

namespace {

constexpr size_t kHeaderSize = 16;
constexpr size_t kKeyChoiceAt = 9;

uint32_t readU32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
    return value;
}

void storeU32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

} // namespace

bool DefinitionBlobEdit::read(const std::string& blob)
{
    mChunks.clear();
    if (blob.size() < kHeaderSize || blob.compare(0, 4, "DEF0") != 0 || blob[kKeyChoiceAt] != 0)
        return false;
    // The word at 4 is the first chunk's offset. A chunk's size includes its own 8-byte header, so
    // size 24 means 16 payload bytes; refusing sizes below 8 also keeps a zero from looping
    // forever.
    for (size_t at = readU32(blob, 4); at < blob.size();) {
        if (blob.size() - at < 8)
            return false;
        const uint32_t size = readU32(blob, at + 4);
        if (size < 8 || size > blob.size() - at)
            return false;
        mChunks.push_back({blob.substr(at, 4), blob.substr(at + 8, size - 8)});
        at += size;
    }
    return chunk("INST") && chunk("PTCH");
}

DefinitionBlobEdit::Chunk* DefinitionBlobEdit::chunk(const char* tag)
{
    for (Chunk& c : mChunks)
        if (c.tag == tag)
            return &c;
    return nullptr;
}

bool DefinitionBlobEdit::objectOffset(const std::string& name, uint32_t& offset) const
{
    for (const Chunk& c : mChunks) {
        // The terminator is part of the comparison, so the whole name must match: "Foo" does not
        // find "FooBar".
        if (c.tag == "SYMB" && c.payload.size() > 8 && c.payload.compare(8, std::string::npos, name + '\0') == 0) {
            offset = readU32(c.payload, 0);
            return true;
        }
    }
    return false;
}

bool DefinitionBlobEdit::writeU32(const std::string& object, uint32_t fieldOffset, uint32_t bits)
{
    uint32_t at = 0;
    std::string& image = chunk("INST")->payload;
    // The sum is taken in 64 bits because 8 + 0xFFFFFFFC + 4 would wrap to 8 in 32 bits and pass
    // the check.
    if (!objectOffset(object, at) || uint64_t(at) + fieldOffset + 4 > image.size())
        return false;
    storeU32(image, at + fieldOffset, bits);
    return true;
}

bool DefinitionBlobEdit::replaceList(const std::string& object, uint32_t fieldOffset,
                                     const std::vector<std::string>& names)
{
    uint32_t at = 0;
    if (!objectOffset(object, at))
        return false;
    // All names are resolved before the first change, so an unknown one leaves the chunks
    // untouched.
    std::vector<uint32_t> targets;
    for (const std::string& name : names) {
        uint32_t target = 0;
        if (!objectOffset(name, target))
            return false;
        targets.push_back(target);
    }
    std::string& image = chunk("INST")->payload;
    std::string& patches = chunk("PTCH")->payload;
    // Entries are 8-byte pointers and need that alignment. With two names, a 20-byte image is
    // padded to 24 and grows by 24 more; the third entry stays zero and ends the list.
    while (image.size() % 8)
        image.push_back('\0');
    const uint32_t array = uint32_t(image.size());
    image.append(8 * (targets.size() + 1), '\0');
    // The field's own patch now points at the new array; the old array
    // stays, unreferenced.
    const uint32_t slot = at + fieldOffset;
    bool found = false;
    // After 8 leading bytes, PTCH holds pairs of slot and target, both image offsets.
    for (size_t p = 8; p + 8 <= patches.size(); p += 8) {
        if (readU32(patches, p) == slot) {
            storeU32(patches, p + 4, array);
            found = true;
        }
    }
    if (!found)
        return false;
    for (size_t i = 0; i < targets.size(); ++i) {
        appendU32(patches, array + uint32_t(8 * i));
        appendU32(patches, targets[i]);
    }
    // The leading count must cover the appended pairs: a 32-byte payload gives 3.
    storeU32(patches, 0, uint32_t((patches.size() - 8) / 8));
    return true;
}

std::string DefinitionBlobEdit::bytes() const
{
    BlobWriter writer;
    for (const Chunk& c : mChunks)
        writer.addChunk(c.tag, c.payload);
    return writer.bytes();
}

} // namespace Kiv::Testing
