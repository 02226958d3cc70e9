/*
 * Copies an index file into memory the bundle owns, locates its sections and answers lookups by
 * scanning the entry table. Parsing fixes the section pointers and an entry count that fits the
 * table, so the lookups can walk records without further bounds checks on section 0. Each lookup
 * passes its candidates through one check of their data against section 3. Selections point into
 * the copy and at the bundle itself, so they must not be used after the bundle is parsed again,
 * moved from or destroyed.
 */
#include "KivBase/DataMgr/Bundle.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivRTTI/Data/Section.h"

#include <cstring>
#include <utility>

namespace Kiv::DataMgr {

namespace {

constexpr uint64_t kTableStart = 16;
constexpr uint64_t kCountOffset = 8;
constexpr uint64_t kDigestSize = 16;
constexpr uint64_t kNodeSize = 4;

using Kiv::Base::readU16;
using Kiv::Base::readU32;

uint8_t entryKind(const uint8_t* entry) { return entry[0]; }
uint16_t entryFlags(const uint8_t* entry) { return readU16(entry + 2); }
uint32_t entryDataOffset(const uint8_t* entry) { return readU32(entry + 4); }
uint32_t entryKey(const uint8_t* entry) { return readU32(entry + 8); }
uint32_t entryGroup(const uint8_t* entry, int index) { return readU32(entry + 16 + 4 * index); }

} // namespace

Bundle::~Bundle() { Kiv::Base::memFreeArray(mpCopy); }

// The member initialisers have already set everything to null or 0, so the assignment finds no
// earlier copy to lose.
Bundle::Bundle(Bundle&& other) noexcept { *this = std::move(other); }

Bundle& Bundle::operator=(Bundle&& other) noexcept
{
    if (this == &other)
        return *this;
    Kiv::Base::memFreeArray(mpCopy);
    // The section pointers point into the heap copy, which does not move, so they stay valid once
    // mpCopy has changed owner too.
    mpSection0 = std::exchange(other.mpSection0, nullptr);
    mSection0Size = std::exchange(other.mSection0Size, 0);
    mpSection1 = std::exchange(other.mpSection1, nullptr);
    mSection1Size = std::exchange(other.mSection1Size, 0);
    mpSection2 = std::exchange(other.mpSection2, nullptr);
    mSection2Size = std::exchange(other.mSection2Size, 0);
    mpSection3 = std::exchange(other.mpSection3, nullptr);
    mSection3Size = std::exchange(other.mSection3Size, 0);
    mpCopy = std::exchange(other.mpCopy, nullptr);
    mEntryCount = std::exchange(other.mEntryCount, 0);
    // These three are copied, not exchanged: the source keeps its identity but ends up without
    // sections or entries.
    mNameHash = other.mNameHash;
    mId = other.mId;
    mUseCount = other.mUseCount;
    return *this;
}

void Bundle::clear()
{
    // The identity fields (name hash, id, use count) are left alone, so a bundle can be parsed
    // again under the same id.
    Kiv::Base::memFreeArray(mpCopy);
    mpCopy = nullptr;
    mpSection0 = mpSection1 = mpSection2 = mpSection3 = nullptr;
    mSection0Size = mSection1Size = mSection2Size = mSection3Size = 0;
    mEntryCount = 0;
}

bool Bundle::parse(const void* bytes, uint64_t size)
{
    if (!bytes || size == 0) {
        clear();
        return false;
    }
    auto* copy = static_cast<uint8_t*>(Kiv::Base::memAllocArray(size));
    if (!copy) {
        KIV_LOG(Kiv::Base::kLogWarning, "DataMgr: no memory for a bundle of %llu bytes",
                static_cast<unsigned long long>(size));
        return false;
    }
    std::memset(copy, 0, size);
    clear();
    std::memcpy(copy, bytes, size);
    mpCopy = copy;

    const Section sections[4] = {findSection(copy, size, 0), findSection(copy, size, 1), findSection(copy, size, 2),
                                 findSection(copy, size, 3)};
    mpSection0 = sections[0].address;
    mSection0Size = sections[0].address ? sections[0].size : 0;
    mpSection1 = sections[1].address;
    mSection1Size = sections[1].address ? sections[1].size : 0;
    mpSection2 = sections[2].address;
    mSection2Size = sections[2].address ? sections[2].size : 0;
    mpSection3 = sections[3].address;
    mSection3Size = sections[3].address ? sections[3].size : 0;
    if (!mpSection0) {
        // The count is still 0 from clear, so lookups on this bundle find nothing, and the copy
        // stays owned until the next clear or destruction.
        KIV_LOG(Kiv::Base::kLogWarning, "DataMgr: bundle %08x has no entry table", mNameHash);
        return false;
    }

    // The records that fit inside section 0.
    const uint64_t room = mSection0Size >= kTableStart ? (mSection0Size - kTableStart) / kEntrySize : 0;
    // The count field ends at byte 12, before the first record at 16, so a section of 12 to 15
    // bytes can state a count yet hold no record.
    const uint32_t stated = mSection0Size >= kCountOffset + 4 ? readU32(mpSection0 + kCountOffset) : 0;
    // Takes the smaller of the two counts. A section of 100 bytes has room for (100 - 16) / 32 = 2
    // records, so a stated 5 becomes 2; the bundle still loads, with a warning.
    mEntryCount = stated <= room ? stated : static_cast<uint32_t>(room);
    if (stated > room || mSection0Size < kTableStart) {
        KIV_LOG(Kiv::Base::kLogWarning, "DataMgr: bundle %08x lists %u entries but its table holds %u",
                mNameHash, stated, mEntryCount);
    }
    return true;
}

bool Bundle::entryData(const uint8_t* entry, const uint8_t*& data) const
{
    data = nullptr;
    const uint32_t offset = entryDataOffset(entry);
    // No data is a valid state: the answer is true with data null, so callers must check the
    // pointer before reading it.
    if (offset == 0)
        return true;
    const uint64_t length = (entryFlags(entry) & kNodeFlag) ? kNodeSize : kDigestSize;
    // The offset is compared first so that the unsigned subtraction cannot wrap. With 20 bytes in
    // section 3 and offset 8, 12 bytes remain: enough for a 4-byte node, too few for a 16-byte
    // digest.
    if (!mpSection3 || offset > mSection3Size || mSection3Size - offset < length) {
        KIV_LOG(Kiv::Base::kLogWarning,
                "DataMgr: bundle %08x entry %08x has its data at %u, outside the %llu bytes of entry data",
                mNameHash, entryKey(entry), offset, static_cast<unsigned long long>(mSection3Size));
        return false;
    }
    data = mpSection3 + offset;
    return true;
}

bool Bundle::findByKey(uint8_t kind, uint32_t keyHash, EntrySelection& out) const
{
    for (uint32_t i = 0; i < mEntryCount; ++i) {
        const uint8_t* entry = mpSection0 + kTableStart + uint64_t(i) * kEntrySize;
        const uint8_t* data;
        // The data check runs last, so only matching entries can cause a warning. A match with bad
        // data does not end the search; a later record with the same key may still be chosen.
        if (entryKind(entry) != kind || entryKey(entry) != keyHash || !entryData(entry, data))
            continue;
        out = EntrySelection{entry, data, this};
        return true;
    }
    return false;
}

void Bundle::findAll(uint8_t kind, std::vector<EntrySelection>& out) const
{
    for (uint32_t i = 0; i < mEntryCount; ++i) {
        const uint8_t* entry = mpSection0 + kTableStart + uint64_t(i) * kEntrySize;
        const uint8_t* data;
        if (entryKind(entry) == kind && entryData(entry, data))
            out.push_back(EntrySelection{entry, data, this});
    }
}

void Bundle::findByGroup(uint8_t kind, uint32_t groupHash, std::vector<EntrySelection>& out) const
{
    for (uint32_t i = 0; i < mEntryCount; ++i) {
        const uint8_t* entry = mpSection0 + kTableStart + uint64_t(i) * kEntrySize;
        if (entryKind(entry) != kind)
            continue;
        // Counts the matching fields before the data check, so an entry that repeats a group is
        // checked, and warned about, just once. Fields {A, B, A, 0} searched for A give 2 matches
        // and two equal selections.
        int matches = 0;
        for (int group = 0; group < 4; ++group)
            matches += entryGroup(entry, group) == groupHash ? 1 : 0;
        const uint8_t* data;
        if (matches == 0 || !entryData(entry, data))
            continue;
        for (int copy = 0; copy < matches; ++copy)
            out.push_back(EntrySelection{entry, data, this});
    }
}

} // namespace Kiv::DataMgr
