#pragma once
// Edits a compiled, unscrambled DEF0 blob (key choice 0) where a test needs
// data that no definitions source may hold: a float that is not finite, a
// list whose entries are records of another type than the field's.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

class DefinitionBlobEdit {
public:
    // Takes the blob apart; false when it is no unscrambled DEF0 blob.
    bool read(const std::string& blob);

    // The image offset of the named object; false when there is none.
    bool objectOffset(const std::string& name, uint32_t& offset) const;
    // Overwrites the 4 bytes at `fieldOffset` of the named object with
    // `bits` (little-endian).
    bool writeU32(const std::string& object, uint32_t fieldOffset, uint32_t bits);
    // Points the list field at `fieldOffset` of `object` at a new array of
    // the named objects, whatever their types.
    bool replaceList(const std::string& object, uint32_t fieldOffset, const std::vector<std::string>& names);

    // The blob with the edits, its chunks in their first order.
    std::string bytes() const;

private:
    struct Chunk {
        std::string tag;
        std::string payload;
    };

    Chunk* chunk(const char* tag);

    std::vector<Chunk> mChunks;
};

} // namespace Kiv::Testing
