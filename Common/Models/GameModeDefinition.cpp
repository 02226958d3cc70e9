/*
 * Gives typed access to one game mode record by reading it at the offsets of GameModeLayout.
 * Values outside the record come from the shared CompanionValues table, looked up by a key made
 * from the record's name, so they depend on that table being loaded. List elements are returned as
 * new DesignRecord views sized by their own layout.
 */
#include "Common/Models/GameModeDefinition.h"

#include "Common/DesignData/CompanionValues.h"
#include "Common/DesignData/DesignTypeRegistration.h"

namespace Kiv::Solvane {

GameModeDefinition::GameModeDefinition(const void* data) : mRecord(data, GameModeLayout::kSize) {}

// Unlike the constructor, this passes the data's type along with the registered game mode type, so
// ofType can compare them.
GameModeDefinition GameModeDefinition::fromPool(const void* data, const Kiv::RTTI::TypeInfo* type)
{
    GameModeDefinition view;
    view.mRecord = DesignRecord::ofType(data, type, DesignTypes::gGameMode.value);
    return view;
}

// Computed from the name on each call, not stored.
uint32_t GameModeDefinition::key() const
{
    return CompanionValues::keyOf(mRecord.readText(GameModeLayout::kName));
}

bool GameModeDefinition::companionFlag(const char* field) const
{
    return CompanionValues::instance().readBool(key(), field);
}

uint32_t GameModeDefinition::tutorialKind() const
{
    const int32_t kind = CompanionValues::instance().readInt(key(), GameModeCompanion::kTutorialKind);
    // A negative number counts as kind 0; a plain cast would turn -1 into 4294967295.
    return kind < 0 ? 0u : uint32_t(kind);
}

uint32_t GameModeDefinition::outpostCount() const
{
    return mRecord.listCount(GameModeLayout::kOutposts);
}

DesignRecord GameModeDefinition::outpost(uint32_t index) const
{
    return DesignRecord(mRecord.listAt(GameModeLayout::kOutposts, index), OutpostLayout::kSize);
}

uint32_t GameModeDefinition::spawnCampCount() const
{
    return mRecord.listCount(GameModeLayout::kSpawnCamps);
}

DesignRecord GameModeDefinition::spawnCamp(uint32_t index) const
{
    return DesignRecord(mRecord.listAt(GameModeLayout::kSpawnCamps, index), SpawnCampLayout::kSize);
}

uint32_t GameModeDefinition::spawnCampGroupCount() const
{
    return mRecord.listCount(GameModeLayout::kSpawnCampGroups);
}

DesignRecord GameModeDefinition::spawnCampGroup(uint32_t index) const
{
    return DesignRecord(mRecord.listAt(GameModeLayout::kSpawnCampGroups, index),
                        SpawnCampGroupLayout::kSize);
}

uint32_t GameModeDefinition::levelLogicCount(uint32_t list) const
{
    if (list >= GameModeLayout::kLevelLogicListCount)
        return 0;
    // The list headers lie 8 bytes apart, so list 2 starts 16 bytes after the first. The check
    // above keeps the offset inside this block.
    return mRecord.listCount(GameModeLayout::kLevelLogicLists + list * 8);
}

// Null for a list number out of range. The index is passed on unchecked; levelLogicCount for the
// same list gives its bound.
const char* GameModeDefinition::levelLogicName(uint32_t list, uint32_t index) const
{
    if (list >= GameModeLayout::kLevelLogicListCount)
        return nullptr;
    const DesignRecord entry(mRecord.listAt(GameModeLayout::kLevelLogicLists + list * 8, index),
                             StringEntryLayout::kSize);
    return entry.readText(StringEntryLayout::kText);
}

} // namespace Kiv::Solvane
