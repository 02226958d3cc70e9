/*
 * Gives typed access to an Actor design record without copying it: the methods turn layout offsets
 * into list entries, floats, texts or pointers into the record. The pointers handed out therefore
 * last only as long as the record's data. An empty view answers with zero counts, nulls or default
 * values.
 */
#include "Common/Models/ActorDefinition.h"

#include "Common/DesignData/DesignTypeRegistration.h"

namespace Kiv::Solvane {

// Takes the caller's word that the data is an Actor record; fromPool is the way in when the type
// still has to be checked.
ActorDefinition::ActorDefinition(const void* data) : mRecord(data, ActorLayout::kSize) {}

ActorDefinition ActorDefinition::fromPool(const void* data, const Kiv::RTTI::TypeInfo* type)
{
    ActorDefinition view;
    view.mRecord = DesignRecord::ofType(data, type, DesignTypes::gActor.value);
    return view;
}

uint32_t ActorDefinition::locatorCount() const
{
    return mRecord.listCount(ActorLayout::kLocators);
}

const Kiv::Gameplay::LocatorDefinition* ActorDefinition::locator(uint32_t index) const
{
    return static_cast<const Kiv::Gameplay::LocatorDefinition*>(mRecord.listAt(ActorLayout::kLocators, index));
}

// The nav agent lies inside the record, so its address is the record's start plus an offset.
const Kiv::Gameplay::NavAgentDefinition* ActorDefinition::navAgent() const
{
    return isValid() ? reinterpret_cast<const Kiv::Gameplay::NavAgentDefinition*>(mRecord.data()
                                                                                   + ActorLayout::kNavAgent)
                     : nullptr;
}

uint32_t ActorDefinition::abilityCount() const
{
    return mRecord.listCount(ActorLayout::kAbilities);
}

const Kiv::Gameplay::AbilityDefinition* ActorDefinition::ability(uint32_t index) const
{
    return static_cast<const Kiv::Gameplay::AbilityDefinition*>(mRecord.listAt(ActorLayout::kAbilities, index));
}

AttributePair ActorDefinition::attribute(uint32_t index) const
{
    if (index >= kAttributePairs)
        return {};
    // A pair is two adjacent floats, the second 4 bytes after the first; index 2 starts two
    // strides past kAttributes.
    const uint32_t at = ActorLayout::kAttributes + index * ActorLayout::kAttributeStride;
    return {mRecord.readF32(at), mRecord.readF32(at + 4)};
}

// Points at the same list that abilityCount and ability read.
const Kiv::Gameplay::AbilitySetDefinition* ActorDefinition::abilitySet() const
{
    return isValid() ? reinterpret_cast<const Kiv::Gameplay::AbilitySetDefinition*>(mRecord.data()
                                                                                     + ActorLayout::kAbilities)
                     : nullptr;
}

const Kiv::Gameplay::TriggerVolumeRecord* ActorDefinition::namedEntry(uint32_t index) const
{
    return static_cast<const Kiv::Gameplay::TriggerVolumeRecord*>(mRecord.listAt(ActorLayout::kNamedEntries, index));
}

// Asks for all bytes up to kLocators, so a record that is too short gives null as well.
const void* ActorDefinition::representation() const
{
    return mRecord.size() >= ActorLayout::kLocators ? mRecord.data() + ActorLayout::kRepresentation : nullptr;
}

uint32_t ActorDefinition::skinCount(uint32_t list) const
{
    if (list >= ActorLayout::kSkinListCount)
        return 0;
    return mRecord.listCount(ActorLayout::kSkinLists + list * ActorLayout::kSkinListStride);
}

SkinVariant ActorDefinition::skin(uint32_t list, uint32_t index) const
{
    if (list >= ActorLayout::kSkinListCount)
        return {};
    // Only the list number is checked above; an index past the end comes back as a null entry.
    const void* entry = mRecord.listAt(ActorLayout::kSkinLists + list * ActorLayout::kSkinListStride, index);
    if (!entry)
        return {};
    // The entry gets a record of its own, so the text offsets count from the entry and not from
    // the actor.
    const DesignRecord record(entry, SkinEntryLayout::kSize);
    return {record.readText(SkinEntryLayout::kModelName), record.readText(SkinEntryLayout::kMaterialData)};
}

// Only the title key comes from the record; the other fields keep the defaults of the struct.
ActorPresentation ActorDefinition::presentation() const
{
    ActorPresentation presentation;
    presentation.mpPlaqueTitleKey = plaqueTitleKey();
    return presentation;
}

} // namespace Kiv::Solvane
