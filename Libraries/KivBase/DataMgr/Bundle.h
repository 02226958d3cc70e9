#pragma once
// One loaded bundle: an index file that lists the game's data documents by
// key and by group. The file is a section container with four sections:
//   0  entry table: u32 entry count at byte 8, 32-byte records from byte 16
//   1  name tree: node n at byte 12 + 8 n {u32 parent (0 = none), u32 offset
//      of its text in section 2}
//   2  text: zero-terminated strings
//   3  entry data: per entry a 16-byte MD5 digest or a u32 name-tree node
// Entry record: byte kind (2 = definition document); a byte not read; u16
// flags (bit 1: the data is a name-tree node, else a digest); u32 data offset
// into section 3 (0 = no data); u32 FNV-1a of the key; 4 bytes not read;
// four u32 group hashes (FNV-1a of '#' + group name, 0 when unused).
//
// The bundle keeps one copy of the file and reads its sections in place.
// Everything read stays inside its section: records past the end of section
// 0 are not listed, and an entry whose data lies outside section 3 is
// skipped; both with a Warning.
#include <cstdint>
#include <vector>

namespace Kiv::DataMgr {

class Bundle;

// One selected entry: its record, its data in section 3 (null when it has
// none) and the bundle.
struct EntrySelection {
    const uint8_t* mpEntry;
    const uint8_t* mpData;
    const Bundle* mpBundle;
};

class Bundle {
public:
    static constexpr uint8_t kDocumentKind = 2;
    static constexpr uint16_t kNodeFlag = 0x0002;
    static constexpr uint32_t kEntrySize = 32;

    Bundle() = default;
    ~Bundle();
    Bundle(Bundle&& other) noexcept;
    Bundle& operator=(Bundle&& other) noexcept;
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    // Replaces the copy with one of the bytes and locates sections 0 to 3; a
    // missing section has no address and size 0. False when no copy could be
    // made or the bytes have no section 0 (the bundle then counts as not
    // loaded).
    bool parse(const void* bytes, uint64_t size);
    bool isLoaded() const { return mpSection0 != nullptr; }

    // The first entry of the kind with the key hash; false when none.
    bool findByKey(uint8_t kind, uint32_t keyHash, EntrySelection& out) const;
    // Every entry of the kind, in table order, appended to out.
    void findAll(uint8_t kind, std::vector<EntrySelection>& out) const;
    // Every entry of the kind once for each of its group fields equal to the
    // hash, in table order, appended to out.
    void findByGroup(uint8_t kind, uint32_t groupHash, std::vector<EntrySelection>& out) const;

    // Entries that section 0 really holds (at most the count it states).
    uint32_t entryCount() const { return mEntryCount; }

    const uint8_t* section1() const { return mpSection1; }
    uint64_t section1Size() const { return mSection1Size; }
    const uint8_t* section2() const { return mpSection2; }
    uint64_t section2Size() const { return mSection2Size; }
    const uint8_t* section3() const { return mpSection3; }
    uint64_t section3Size() const { return mSection3Size; }

    uint32_t nameHash() const { return mNameHash; }
    uint32_t id() const { return mId; }
    uint16_t useCount() const { return mUseCount; }

private:
    friend class BundleTable;

    // The record's data, checked against section 3; the bad entry's Warning.
    bool entryData(const uint8_t* entry, const uint8_t*& data) const;
    void clear();

    const uint8_t* mpSection0 = nullptr;
    uint64_t mSection0Size = 0;
    const uint8_t* mpSection1 = nullptr;
    uint64_t mSection1Size = 0;
    const uint8_t* mpSection2 = nullptr;
    uint64_t mSection2Size = 0;
    const uint8_t* mpSection3 = nullptr;
    uint64_t mSection3Size = 0;
    uint8_t* mpCopy = nullptr;
    uint32_t mEntryCount = 0;
    uint32_t mNameHash = 0;
    uint32_t mId = 0;
    uint16_t mUseCount = 0;
};

} // namespace Kiv::DataMgr
