#pragma once
// The base of every saved record: it writes its members into a save document
// and reads them back from one. Records with a version write "version" first
// as the larger of their stored and their current version, and read nothing
// more when the stored version is below 1.
#include <cstdint>

namespace Kiv::Solvane {

class SaveFile;
class SaveFileReader;

class SaveRecord {
public:
    virtual ~SaveRecord() = default;
    // Writes the members into the object the file has open.
    virtual void toJson(SaveFile& file) const = 0;
    // Reads the members from the object the reader has open.
    virtual void fromJson(SaveFileReader& reader) = 0;

protected:
    SaveRecord() = default;
    SaveRecord(const SaveRecord&) = default;
    SaveRecord& operator=(const SaveRecord&) = default;
};

namespace SaveRecords {

// max(stored, current) taken in single precision, as written back.
int32_t writtenVersion(int32_t stored, int32_t current);
void writeVersion(SaveFile& file, int32_t stored, int32_t current);
// Reads "version" into `version`; true when the rest may be read (1 or more).
bool readVersion(SaveFileReader& reader, int32_t& version);

// Symbols (32-bit name hashes) travel as signed integers.
void writeSymbol(SaveFile& file, const char* key, uint32_t symbol);
void readSymbol(SaveFileReader& reader, const char* key, uint32_t& symbol);
void appendSymbol(SaveFile& file, uint32_t symbol);
void readSymbolAt(SaveFileReader& reader, int32_t index, uint32_t& symbol);

// The position of `key` in the ascending `keys`, or where it would be
// inserted to keep them sorted; `found` tells which. The search starts at
// the key's share of the count (keys spread over the u32 range land close
// to it), steps down while above the key, then up to the first entry not
// below it, and never leaves 0..count. Inline: statistics reads run it on
// every lookup.
inline uint32_t sortedKeyIndex(const uint32_t* keys, uint32_t count, uint32_t key, bool& found)
{
    found = false;
    if (count == 0)
        return 0;
    uint32_t index = uint32_t((uint64_t(count) * key) >> 32);
    while (index > 0 && keys[index] > key)
        --index;
    while (index < count && keys[index] < key)
        ++index;
    found = index < count && keys[index] == key;
    return index;
}

} // namespace SaveRecords

} // namespace Kiv::Solvane
