/*
 * Maps name hashes to handler functions in a sorted array, and uses the map to hand definition
 * records to the code that builds from them. Registration by type record and by type name both end
 * in the same insert, so the hash computed from a name has to equal the nameHash of the type.
 * Dispatch looks up the given type first and falls back to the element type of a list.
 */
#include "KivBase/World/TypeHandlerMap.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
// Plain layout records only (fields and inline accessors): nothing of the
// reflection library is linked.
#include "KivRTTI/Schema/TypeInfo.h"

#include <cstring>

namespace Kiv::Gameplay {

namespace {

TypeHandlerMap* gMap = nullptr;

// The pointee of a pointer record, else null.
const Kiv::RTTI::TypeInfo* pointeeOf(const Kiv::RTTI::TypeInfo* type)
{
    // Null is accepted, so calls can be nested and a type that is no pointer ends the chain with
    // null.
    if (!type || type->kind() != Kiv::RTTI::kTypePointer)
        return nullptr;
    return static_cast<const Kiv::RTTI::TypeInfo*>(type->detail);
}

} // namespace

TypeHandlerMap::~TypeHandlerMap() { Kiv::Base::memFreeArray(mpEntries); }

// Binary search for the first entry whose hash is not below the given one; it gives mCount when
// there is none. Callers must therefore check the bound before comparing the hash.
uint32_t TypeHandlerMap::lowerBound(uint32_t nameHash) const
{
    uint32_t low = 0;
    uint32_t high = mCount;
    while (low < high) {
        const uint32_t middle = (low + high) / 2;
        if (mpEntries[middle].mHash < nameHash)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void TypeHandlerMap::insert(uint32_t nameHash, TypeHandler handler)
{
    const uint32_t at = lowerBound(nameHash);
    if (at < mCount && mpEntries[at].mHash == nameHash)
        return;
    // The duplicate test came first, so a repeated registration allocates nothing. The index found
    // above stays valid, because growing copies the entries in the same order.
    if (mCount == mCapacity) {
        const uint32_t grown = mCapacity ? mCapacity * 2 : 32;
        auto* entries = static_cast<Entry*>(Kiv::Base::memAllocArray(sizeof(Entry) * grown));
        if (!entries) {
            KIV_LOG(Kiv::Base::kLogError, "World: no memory for a type handler");
            return;
        }
        if (mCount)
            std::memcpy(entries, mpEntries, sizeof(Entry) * mCount);
        Kiv::Base::memFreeArray(mpEntries);
        mpEntries = entries;
        mCapacity = grown;
    }
    // Opens the gap that keeps the array sorted: inserting 30 into 10, 20, 40 gives index 2 and
    // moves one entry up. The ranges overlap, hence memmove.
    std::memmove(mpEntries + at + 1, mpEntries + at, sizeof(Entry) * (mCount - at));
    mpEntries[at] = {nameHash, handler};
    ++mCount;
}

TypeHandler TypeHandlerMap::find(uint32_t nameHash) const
{
    const uint32_t at = lowerBound(nameHash);
    return at < mCount && mpEntries[at].mHash == nameHash ? mpEntries[at].mpHandler : nullptr;
}

TypeHandlerMap* getTypeHandlerMap() { return gMap; }

void setTypeHandlerMap(TypeHandlerMap* map) { gMap = map; }

void registerTypeHandler(TypeHandlerMap* map, const Kiv::RTTI::TypeInfo* type, TypeHandler handler)
{
    if (map && type && handler)
        map->insert(type->nameHash, handler);
}

void registerTypeHandler(TypeHandlerMap* map, const char* typeName, TypeHandler handler)
{
    if (map && typeName && handler)
        map->insert(Kiv::Base::hashLookup2(typeName, uint32_t(std::strlen(typeName)), Kiv::Base::kLookup2TypeSeed),
                    handler);
}

void dispatchByType(TypeHandlerMap* map, const Kiv::RTTI::TypeInfo* type, void* const* elements)
{
    if (!map || !type)
        return;
    if (TypeHandler handler = map->find(type->nameHash)) {
        // This path runs before the null test below, so a handler for the list type itself must be
        // ready for null elements.
        handler(map, type, const_cast<void**>(elements));
        return;
    }
    // Two steps strip both pointer levels: T** gives T*, then T.
    const Kiv::RTTI::TypeInfo* element = pointeeOf(pointeeOf(type));
    if (!element || !elements)
        return;
    TypeHandler handler = map->find(element->nameHash);
    if (!handler)
        return;
    for (void* const* entry = elements; *entry; ++entry)
        handler(map, element, *entry);
}

} // namespace Kiv::Gameplay
