#include "KivRTTI/Schema/TypeInfo.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Log/Log.h"

#include <cstring>

namespace Kiv::RTTI {

namespace {

// Constant-initialised, so registrations from any static initialiser see them.
TypeInfo* gpHead = nullptr;
TypeInfo* gpTail = nullptr;

constexpr uint32_t kMaxSize = 0x3fff;
constexpr uint32_t kMaxAlignment = 0xf;

// Index of the list by name hash: open addressing with linear probing over a
// fixed table, so registration allocates nothing. Each hash keeps the first
// record registered under it, which is what the list walk answers. Once the
// table is three quarters full nothing more goes in and lookups of hashes it
// does not hold fall back to the walk.
constexpr uint32_t kIndexSlots = 4096;
constexpr uint32_t kIndexMask = kIndexSlots - 1;
constexpr uint32_t kIndexLimit = kIndexSlots / 4 * 3;

struct IndexSlot {
    uint32_t nameHash;
    const TypeInfo* record; // null: free
};

IndexSlot gIndex[kIndexSlots];
uint32_t gIndexUsed = 0;
bool gbIndexFull = false;

void indexRecord(const TypeInfo* record)
{
    if (gbIndexFull)
        return;
    for (uint32_t slot = record->nameHash & kIndexMask;; slot = (slot + 1) & kIndexMask) {
        IndexSlot& entry = gIndex[slot];
        if (!entry.record) {
            if (gIndexUsed == kIndexLimit) {
                gbIndexFull = true;
                return;
            }
            entry = {record->nameHash, record};
            ++gIndexUsed;
            return;
        }
        if (entry.nameHash == record->nameHash)
            return;
    }
}

} // namespace

TypeInfo* registerType(TypeInfo* record, uint32_t kind, const char* name, uint32_t size, uint32_t alignment)
{
    if (!record)
        return nullptr;
    if (!name)
        name = "";
    if (size > kMaxSize || alignment > kMaxAlignment)
        KIV_LOG(Kiv::Base::kLogError, "Type \"%s\" of size %u and alignment %u does not fit its layout word", name, size,
                alignment);
    record->word = (kind & 7u) | ((size << 3) & 0x1ffffu) | ((alignment << 17) & 0x1fffffu);
    record->nameHash = Kiv::Base::hashLookup2(name, uint32_t(std::strlen(name)), Kiv::Base::kLookup2TypeSeed);
    record->next = nullptr;
    if (!gpHead)
        gpHead = record;
    else
        gpTail->next = record;
    gpTail = record;
    indexRecord(record);
    return record;
}

const TypeInfo* findType(uint32_t nameHash)
{
    for (uint32_t slot = nameHash & kIndexMask;; slot = (slot + 1) & kIndexMask) {
        const IndexSlot& entry = gIndex[slot];
        if (!entry.record)
            break;
        if (entry.nameHash == nameHash)
            return entry.record;
    }
    if (!gbIndexFull)
        return nullptr;
    for (const TypeInfo* record = gpHead; record; record = record->next)
        if (record->nameHash == nameHash)
            return record;
    return nullptr;
}

const TypeInfo* firstType()
{
    return gpHead;
}

const TypeInfo* TypeInfo::asPointer(const TypeInfo* record)
{
    return record && record->kind() == kTypePointer ? record : nullptr;
}

const TypeInfo* TypeInfo::pointee() const
{
    return kind() == kTypePointer ? static_cast<const TypeInfo*>(detail) : nullptr;
}

const TypeField* TypeInfo::fields() const
{
    return kind() == kTypeStruct ? static_cast<const TypeField*>(detail) : nullptr;
}

const EnumEntry* TypeInfo::enumEntries() const
{
    return kind() == kTypeEnum ? static_cast<const EnumEntry*>(detail) : nullptr;
}

uint32_t TypeInfo::entryCount() const
{
    uint32_t k = kind();
    return (k == kTypeStruct || k == kTypeEnum) && count ? *count : 0;
}

} // namespace Kiv::RTTI
