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

// One entry of a skin list: the model that replaces the representation's
// mesh and its material data. Both null for no variant.
struct SkinVariant {
    const char* mpModelName = nullptr;
    const char* mpMaterialData = nullptr;
};

// What the client's actor decorators read besides the representation and
// the skins. The record's layout gives these settings no place, so every
// definition reads the values below: plaques on, the default style, no
// lift, no hero graph, no second representation option, no attachment
// point.
struct ActorPresentation {
    bool mbPlaqueEnabled = true;
    const char* mpPlaqueStyle = nullptr; // null or empty: the default style
    const char* mpPlaqueTitleKey = nullptr; // null or empty: no title
    float mPlaqueVerticalOffset = 0.0f; // pixels
    const char* mpHeroGraph = nullptr; // non-empty: a hero's animation graph
    bool mbSecondRepresentationOption = false;
    uint32_t mAttachmentPoint = 0; // bone name hash; 0: none
};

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
    // The facing byte the movement input hands its facing override.
    uint8_t facingMode() const { return mRecord.readBool(ActorLayout::kFacingMode) ? 1 : 0; }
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

    // The representation record at its place in the record; null for an
    // empty view.
    const void* representation() const;
    // The entries of skin list 0 to 5; {null, null} past the end.
    uint32_t skinCount(uint32_t list) const;
    SkinVariant skin(uint32_t list, uint32_t index) const;
    // The plaque's title key is the record's plaque text.
    const char* plaqueTitleKey() const { return mRecord.readText(ActorLayout::kPlaqueText); }
    ActorPresentation presentation() const;

private:
    DesignRecord mRecord;
};

} // namespace Kiv::Solvane
