#pragma once
// The game's game-mode definition: a read-only view of a "GameMode" design
// record in place, at its registered offsets. Fields that code does not read
// yet stay reachable through record().
#include "Common/DesignData/CompanionValues.h"
#include "Common/DesignData/DesignRecord.h"

#include <cstdint>

namespace Kiv::Solvane {

class GameModeDefinition {
public:
    GameModeDefinition() = default;
    // `data` is a "GameMode" record (null: an empty view).
    explicit GameModeDefinition(const void* data);
    // A definition-pool lookup: a view when `type` is the "GameMode" type.
    static GameModeDefinition fromPool(const void* data, const Kiv::RTTI::TypeInfo* type);

    bool isValid() const { return mRecord.isValid(); }
    const DesignRecord& record() const { return mRecord; }

    // The outposts ("Outpost" records) and the two spawn-camp lists: single
    // camps ("SpawnCamp") and camp groups ("SpawnCampGroup"). Elements are
    // null past the end.
    uint32_t outpostCount() const;
    DesignRecord outpost(uint32_t index) const;
    uint32_t spawnCampCount() const;
    DesignRecord spawnCamp(uint32_t index) const;
    uint32_t spawnCampGroupCount() const;
    DesignRecord spawnCampGroup(uint32_t index) const;

    // The three lists of level-logic names (list 0 to 2); a null name past
    // the end, for a list beyond the third, or for an entry without text.
    uint32_t levelLogicCount(uint32_t list) const;
    const char* levelLogicName(uint32_t list, uint32_t index) const;
    // The movement profile of the mode's actors; null when the mode has none.
    const char* movementProfile() const { return mRecord.readText(GameModeLayout::kMovementProfile); }

    // The mode's key: the hash of its name, as the definition pools find
    // it (0 for a mode without a name).
    uint32_t key() const;
    // A flag of the mode's companion values (GameModeCompanion), false where
    // the mode holds none.
    bool companionFlag(const char* field) const;
    // What the pause menu reads: the tutorial kind (0 outside the tutorial,
    // 1 in the tutorial run) and whether a run may not be given up.
    uint32_t tutorialKind() const;
    bool isGiveUpForbidden() const { return companionFlag(GameModeCompanion::kGiveUpForbidden); }

private:
    DesignRecord mRecord;
};

} // namespace Kiv::Solvane
