#pragma once
// The blocks that give content its handles on pets, player rankings,
// abilities and an ability's timeline: they add actors to a selection,
// switch abilities on and off, signal the buffs of the ability's actor and
// transform it.
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CAbility;
class CActor;
class EvalContext;
class TimelineContext;
struct LevelLogicRunContext;
}

namespace Kiv::Solvane {

class ActionSetAbilityEnabled;

// Ranks the players by one value and selects the first maxCount.
struct SelectPlayersByValueParams {
    uint8_t mField = 0;      // 0 to 2 the float info fields, 3 the keyed entry
    uint8_t mAscending = 0;  // bit 0: lowest first
    int8_t mSide = -1;       // -1: any
    uint8_t mbSkipDead = 0;
    int32_t mMaxCount = 0;
    uint32_t mKey = 0;
};

// Slot 0 to 3, or 4 to go by the ability id.
struct DisableAbilityParams {
    int32_t mSlot = 0;
    uint32_t mAbilityId = 0;
};

struct SetAbilityEnabledParams {
    static constexpr int32_t kTargetFirstActor = 0;
    static constexpr int32_t kTargetSelection = 1;

    int32_t mTarget = 0;
    int32_t mSlot = 0;
    uint32_t mAbilityId = 0;
    uint8_t mbEnabled = 0;
};

struct LoadoutOverrideParams {
    Kiv::Gameplay::TypedValue32 mValue; // i32, evaluated for the bearer
};

// An accessory spawned for the bearer while the buff lasts. A colour of
// (0, 0, 0) and a side of 255 leave the accessory's own.
struct HeroAccessoryParams {
    using Colour = void (*)(Kiv::Gameplay::EvalContext& context, float* red, float* green, float* blue, float r,
                            float g, float b);

    uint32_t mSpawnValue = 0;
    uint32_t mDefinitionId = 0;
    float mColour[3] = {};
    Colour mpColourCallback = nullptr;
    Kiv::Gameplay::TypedValue8 mSide;
    uint8_t mbSideFromBearer = 0;
};

// 1 always visible (the reveal rule), 2 same side, 3 same side while
// transformed; others change nothing.
struct OverrideVisibilityParams {
    int32_t mMode = 0;
};

struct SendBuffEventParams {
    int32_t mValue = 0;
};

// What the ability timeline's buff event hands the buffs.
struct AbilityTimelineEvent {
    int32_t mValue = 0;
    Kiv::Gameplay::CAbility* mpAbility = nullptr;
};

namespace SelectionBlocks {
constexpr int32_t kSlotById = 4;
// Buff events the timeline elements fire on the ability actor's buffs.
constexpr uint32_t kOnAbilityTimelineEvent = 0xbb12430d;
constexpr uint32_t kOnAbilityTimelineSignal = 0x08af89d6;

// The action that switches the ability: by slot for slots 0 to 3, by id for
// slot 4 (an id of 0 makes none). With mapSlotHashes, an id that is one of
// the four slot hashes goes by its slot.
bool abilityToggle(int32_t slot, uint32_t abilityId, bool enabled, bool mapSlotHashes, ActionSetAbilityEnabled& out);
// The players' actors in ranking order, at most `maximum` of them.
uint32_t rankPlayers(const SelectPlayersByValueParams& record, Kiv::Gameplay::CActor** out, uint32_t maximum);
} // namespace SelectionBlocks

class BB_SelectBearerPet : public Kiv::Gameplay::BuildingBlock {
public:
    int32_t execute(Kiv::Gameplay::EvalContext& context) override;
    void apply(Kiv::Gameplay::EvalContext& context) override;
};

class AB_TargetOwnerPet : public Kiv::Gameplay::TimelineElement {
public:
    void update(Kiv::Gameplay::TimelineContext& context) override;
};

class LB_SelectPlayersByValue : public Kiv::Gameplay::LevelLogicBlock {
public:
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    SelectPlayersByValueParams mParams;
};

// Begin disables, end enables, on the bearer; on this machine only.
class BB_DisableAbility : public Kiv::Gameplay::BuildingBlock {
public:
    void apply(Kiv::Gameplay::EvalContext& context) override;
    void remove(Kiv::Gameplay::EvalContext& context) override;

    DisableAbilityParams mParams;
};

class LB_SetAbilityEnabled : public Kiv::Gameplay::LevelLogicBlock {
public:
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    SetAbilityEnabledParams mParams;
};

// Begin writes the value into the bearer's loadout override; end clears it
// back to -1.
class BB_SetLoadoutOverride : public Kiv::Gameplay::BuildingBlock {
public:
    void apply(Kiv::Gameplay::EvalContext& context) override;
    void remove(Kiv::Gameplay::EvalContext& context) override;

    LoadoutOverrideParams mParams;
};

// Begin creates the accessory and keeps it in the buff's variable; end
// destroys it. A begin while the kept accessory lives makes no second one.
class BB_CreateHeroAccessory : public Kiv::Gameplay::BuildingBlock {
public:
    // The buff variable holding the accessory's handle.
    static constexpr uint32_t kAccessoryVariable = 0x63566302;

    void apply(Kiv::Gameplay::EvalContext& context) override;
    void remove(Kiv::Gameplay::EvalContext& context) override;

    HeroAccessoryParams mParams;
};

// Begin saves and installs the mode's rule on the bearer's CVisibility; end
// restores the saved rules.
class BB_OverrideVisibility : public Kiv::Gameplay::BuildingBlock {
public:
    void apply(Kiv::Gameplay::EvalContext& context) override;
    void remove(Kiv::Gameplay::EvalContext& context) override;

    OverrideVisibilityParams mParams;
};

class AB_SendBuffEvent : public Kiv::Gameplay::TimelineElement {
public:
    void update(Kiv::Gameplay::TimelineContext& context) override;

    SendBuffEventParams mParams;
};

class AB_SendBuffSignal : public Kiv::Gameplay::TimelineElement {
public:
    void update(Kiv::Gameplay::TimelineContext& context) override;
};

class AB_Transform : public Kiv::Gameplay::TimelineElement {
public:
    void update(Kiv::Gameplay::TimelineContext& context) override;
};

} // namespace Kiv::Solvane
