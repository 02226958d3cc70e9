#include "Common/DesignData/ArenaRecords.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivRTTI/Schema/TypeRegistration.h"

namespace Kiv::Solvane::ArenaRecords {

DesignRecord find(uint32_t key, const Kiv::RTTI::StructType& type)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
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

} // namespace Kiv::Solvane::ArenaRecords
