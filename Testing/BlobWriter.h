#pragma once
// Writes section containers and DEF0 definition blobs for tests and the
// content tool. A container holds up to 8 sections, each an id and bytes; a
// definition document is a container whose section 5 is a DEF0 blob.
//
// A blob is written as: "DEF0", u32 first-chunk offset (16), a zero byte,
// the key choice byte, 6 zero bytes, then the chunks in the order added.
// With a key choice of 1 to 15 every image chunk is scrambled with
// BlobKeyTable's entry, seeded with the image's size.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Testing {

constexpr uint8_t kDefinitionSection = 5;

// The container of the given {id, bytes} sections, in order; empty when
// there are more than 8.
std::string sectionContainer(const std::vector<std::pair<uint8_t, std::string>>& sections);
// A container with the blob as its only section, id 5.
std::string definitionDocument(const std::string& blob);

// Scrambles whole little-endian words in place so that the engine's
// descramble with the same key word and seed gives the bytes back.
void scramble(std::string& bytes, uint32_t keyWord, uint32_t seed);

class BlobWriter {
public:
    struct Patch {
        uint32_t slot;
        uint32_t target;
    };

    // The lookup2 hash under which a type name is registered.
    static uint32_t typeHash(const std::string& typeName);

    void setKeyChoice(uint8_t keyChoice) { mKeyChoice = keyChoice; }
    // An "INST" chunk holding the image.
    void addImage(const std::string& image);
    // A "PTCH" chunk with its count and patches.
    void addPatches(const std::vector<Patch>& patches);
    // A "SYMB" chunk naming the object at `objectOffset`; with a key, the
    // object is also found under that key.
    void addSymbol(uint32_t objectOffset, uint32_t typeNameHash, const std::string& name);
    void addSymbol(uint32_t objectOffset, uint32_t typeNameHash, const std::string& name, uint32_t key);
    // Any chunk; `tag` is four characters.
    void addChunk(const std::string& tag, const std::string& payload);

    std::string bytes() const;

private:
    struct Chunk {
        std::string tag;
        std::string payload;
    };

    std::vector<Chunk> mChunks;
    uint8_t mKeyChoice = 0;
};

// Appends a little-endian u16 or u32.
void appendU16(std::string& out, uint16_t value);
void appendU32(std::string& out, uint32_t value);

} // namespace Kiv::Testing
