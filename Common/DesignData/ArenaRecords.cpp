/*
 * Finds design records in definition pool 0 and walks the lists inside them. A look-up hashes a
 * name, asks the pool for the record's bytes and registered type, and passes both to
 * DesignRecord::ofType with the type the caller wants. List elements become records of their own,
 * either with a size the caller gives or with a type searched for across the pools. No state is
 * kept here: the pools are fetched anew for each search.
 */
#include "Common/DesignData/ArenaRecords.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "KivRTTI/Schema/TypeRegistration.h"

namespace Kiv::Solvane::ArenaRecords {

DesignRecord find(uint32_t key, const Kiv::RTTI::StructType& type)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    // Key 0 stands for no name, so it ends here and is not searched for.
    if (!pools || key == 0)
        return {};
    const Kiv::RTTI::TypeInfo* found = nullptr;
    const void* data = pools->find(0, key, &found);
    return DesignRecord::ofType(data, found, type.value);
}

DesignRecord findNamed(const char* name, const Kiv::RTTI::StructType& type)
{
    return find(Kiv::Base::hashFnv1a(name), type);
}

const char* referenceName(const DesignRecord& record, uint32_t listOffset, uint32_t index)
{
    const void* entry = record.listAt(listOffset, index);
    return entry ? DesignRecord(entry, StringEntryLayout::kSize).readText(StringEntryLayout::kText) : nullptr;
}

DesignRecord element(const DesignRecord& record, uint32_t listOffset, uint32_t index, uint32_t size)
{
    const void* entry = record.listAt(listOffset, index);
    return entry ? DesignRecord(entry, size) : DesignRecord();
}

namespace {

// The type a loaded record was registered with in any pool; null when none.
const Kiv::RTTI::TypeInfo* registeredType(const void* data)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    if (!pools || !data)
        return nullptr;
    // An element may lie in a pool other than 0, so the pools are asked in order and the first
    // that knows the address decides.
    for (uint32_t i = 0; i < pools->poolCount(); ++i) {
        const Kiv::Gameplay::DefinitionPool* pool = pools->pool(static_cast<int32_t>(i));
        if (const Kiv::RTTI::TypeInfo* type = pool ? pool->typeOf(data) : nullptr)
            return type;
    }
    return nullptr;
}

} // namespace

DesignRecord elementOfType(const DesignRecord& record, uint32_t listOffset, uint32_t index,
                           const Kiv::RTTI::StructType& type)
{
    const void* entry = record.listAt(listOffset, index);
    return entry ? DesignRecord::ofType(entry, registeredType(entry), type.value) : DesignRecord();
}

bool elementHasOtherType(const DesignRecord& record, uint32_t listOffset, uint32_t index,
                         const Kiv::RTTI::StructType& type)
{
    const void* entry = record.listAt(listOffset, index);
    // An element that no pool knows has a null type, which also counts as another type; false can
    // mean a match or no element at all.
    return entry && registeredType(entry) != &type.value;
}

} // namespace Kiv::Solvane::ArenaRecords
