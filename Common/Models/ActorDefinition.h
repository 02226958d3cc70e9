#pragma once
// The game's actor definition (definition pool 0): a read-only view of an
// "Actor" design record in place, at its registered offsets. Fields that code
// does not read yet stay reachable through record().
#include "Common/DesignData/DesignRecord.h"

namespace Kiv::Gameplay {
struct AbilityDefinition;
struct AbilitySetDefinition;
struct LocatorDefinition;
struct NavAgentDefinition;
struct TriggerVolumeRecord;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

// One of the nine attribute pairs of an actor.
struct AttributePair {
    float mFirst = 0.0f;
    float mSecond = 0.0f;
};

class ActorDefinition {
public:
    static constexpr uint32_t kAttributePairs = ActorLayout::kAttributeCount;

    ActorDefinition() = default;
    // `data` is an "Actor" record (null: an empty view).
    explicit ActorDefinition(const void* data);
    // A definition-pool lookup: a view when `type` is the "Actor" type.
    static ActorDefinition fromPool(const void* data, const Kiv::RTTI::TypeInfo* type);

    bool isValid() const { return mRecord.isValid(); }
    const DesignRecord& record() const { return mRecord; }

    uint32_t locatorCount() const;
    const Kiv::Gameplay::LocatorDefinition* locator(uint32_t index) const;
    // Null for an empty view.
    const Kiv::Gameplay::NavAgentDefinition* navAgent() const;
    uint32_t abilityCount() const;
    const Kiv::Gameplay::AbilityDefinition* ability(uint32_t index) const;
    // {0, 0} past the ninth.
    AttributePair attribute(uint32_t index) const;
    // The ability list as the engine's ability set reads it; null for an
    // empty view.
    const Kiv::Gameplay::AbilitySetDefinition* abilitySet() const;

    // What the archetypes read; an empty view reads 0, false or null.
    float bodyRadius() const { return mRecord.readF32(ActorLayout::kBodyRadius); }
    float bodyScale() const { return mRecord.readF32(ActorLayout::kBodyScale); }
    bool hasAttributes() const { return mRecord.readBool(ActorLayout::kHasAttributes); }
    float moveSpeed() const { return mRecord.readF32(ActorLayout::kMoveSpeed); }
    uint32_t typeIndex() const { return mRecord.readU32(ActorLayout::kTypeIndex); }
    uint32_t visionMode() const { return mRecord.readU32(ActorLayout::kVisionMode); }
    const char* visionName() const { return mRecord.readText(ActorLayout::kVisionName); }
    const char* behaviorName() const { return mRecord.readText(ActorLayout::kBehaviorName); }
    const char* secondBehaviorName() const { return mRecord.readText(ActorLayout::kSecondBehaviorName); }
    const char* responderName() const { return mRecord.readText(ActorLayout::kResponderName); }
    const char* buffName() const { return mRecord.readText(ActorLayout::kBuffName); }
    float buffValue() const { return mRecord.readF32(ActorLayout::kBuffValue); }
    // The named entries (trigger volumes, pickups, generic triggers): a name
    // and a float each. Null past the end.
    uint32_t namedEntryCount() const { return mRecord.listCount(ActorLayout::kNamedEntries); }
    const Kiv::Gameplay::TriggerVolumeRecord* namedEntry(uint32_t index) const;

private:
    DesignRecord mRecord;
};

} // namespace Kiv::Solvane
