#pragma once
// The game's level-logic blocks that drive the HUD, the narrative dialogue,
// the boss health bar, the store and the speed of the simulation. Each
// builds one game action on the stack and executes it with replication, for
// every actor of the run's selection when its flag says so (an empty
// selection executes nothing), else once for no actor. The two timed blocks
// keep a float timer, starting at 0, in the run's frame stack and advance it
// by the raw frame delta; a duration of 0 finishes on the first update.
// Frame thread only.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"

#include <cstdint>

namespace Kiv::Solvane {

struct HighlightHudElementParams {
    uint32_t mElementId = 0;
    uint8_t mHighlight = 0;
    uint8_t mbForEachSelected = 0;
};

struct GrantConquestPointsParams {
    // 1 the run's selection, 2 the event's first actor, 4 the logic's
    // delegate; any other value designates nobody.
    uint32_t mActorSelector = 0;
    uint32_t mPoints = 0;
};

struct ShowNarrativeDialogParams {
    uint32_t mSceneId = 0;
    uint8_t mbForEachSelected = 0;
};

struct ForEachSelectedParams {
    uint8_t mbForEachSelected = 0;
};

struct ShowHudRewardsParams {
    uint32_t mValue = 0;
    uint8_t mbForEachSelected = 0;
};

struct SetSimulationSpeedParams {
    float mTargetSpeed = 1.0f;
    float mDuration = 0.0f;
    // A level variable (Int) set to mVariableValue at the end; 0 for none.
    uint32_t mVariableHash = 0;
    int32_t mVariableValue = 0;
};

struct RampTimeScaleParams {
    float mTargetSpeed = 1.0f;
    float mDuration = 0.0f;
    float mStartSpeed = 1.0f;
};

struct PublishFloatEventParams {
    float mValue = 0.0f;
    uint8_t mbFlag = 0;
};

// ActionHighlightHudElement {element id, highlight value, actor}.
class LB_HighlightHUDElement : public Kiv::Gameplay::LevelLogicBlock {
public:
    static constexpr uint32_t kHash = Kiv::Base::hashFnv1a("LB_HighlightHUDElement");
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    HighlightHudElementParams mParams;
};

// ActionAddConquestPoints {actor, points} for each live designated actor.
class LB_GrantConquestPoints : public Kiv::Gameplay::LevelLogicBlock {
public:
    static constexpr uint32_t kHash = Kiv::Base::hashFnv1a("LB_GrantConquestPoints");
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    GrantConquestPointsParams mParams;
};

// ActionNarrativeDialog {scene id, actor, -1, signal end 0}.
class LB_ShowNarrativeDialog : public Kiv::Gameplay::LevelLogicBlock {
public:
    static constexpr uint32_t kHash = Kiv::Base::hashFnv1a("LB_ShowNarrativeDialog");
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    ShowNarrativeDialogParams mParams;
};

// ActionNarrativeDialog {scene 0, actor, -1, signal end 0}.
class LB_CloseNarrativeDialog : public Kiv::Gameplay::LevelLogicBlock {
public:
    static constexpr uint32_t kHash = Kiv::Base::hashFnv1a("LB_CloseNarrativeDialog");
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    ForEachSelectedParams mParams;
};

// ActionHUDRewards {value, actor}.
class LB_ShowHUDRewards : public Kiv::Gameplay::LevelLogicBlock {
public:
    static constexpr uint32_t kHash = Kiv::Base::hashFnv1a("LB_ShowHUDRewards");
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    ShowHudRewardsParams mParams;
};

// ActionForceCloseStore {actor}; no actor is the unresolved reference of
// nobody.
class LB_ForceCloseStore : public Kiv::Gameplay::LevelLogicBlock {
public:
    static constexpr uint32_t kHash = Kiv::Base::hashFnv1a("LB_ForceCloseStore");
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    ForEachSelectedParams mParams;
};

// ActionHUDBossHealth for each selected actor, in selection order.
class LB_SetupBossHUDHealth : public Kiv::Gameplay::LevelLogicBlock {
public:
    static constexpr uint32_t kHash = Kiv::Base::hashFnv1a("LB_SetupBossHUDHealth");
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;
};

// ActionHUDBossHealth for no actor.
class LB_CloseBossHUDHealth : public Kiv::Gameplay::LevelLogicBlock {
public:
    static constexpr uint32_t kHash = Kiv::Base::hashFnv1a("LB_CloseBossHUDHealth");
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;
};

// Moves the simulation speed from its start (the time scale on the block's
// first update, kept in the block) to the target over the duration: every
// update executes ActionSetSimulationSpeed with the current value; at the end
// the target, and the level variable is set when one is named.
class LB_SetSimulationSpeed : public Kiv::Gameplay::LevelLogicStateBlock<float> {
public:
    static constexpr uint32_t kHash = Kiv::Base::hashFnv1a("LB_SetSimulationSpeed");

    SetSimulationSpeedParams mParams;
    float mStartSpeed = -1.0f;

protected:
    uint32_t executeWithState(Kiv::Gameplay::LevelLogicRunContext& context, float& timer) override;
};

// The same ramp written straight into the simulation speed, unreplicated.
class LB_RampTimeScale : public Kiv::Gameplay::LevelLogicStateBlock<float> {
public:
    static constexpr uint32_t kHash = Kiv::Base::hashFnv1a("LB_RampTimeScale");

    RampTimeScaleParams mParams;

protected:
    uint32_t executeWithState(Kiv::Gameplay::LevelLogicRunContext& context, float& timer) override;
};

// Empties the level's response queue, then publishes
// "gameEvent_onRoomTransitionInterruptCaptions" with no arguments.
class LB_EmptyNarrativeQueue : public Kiv::Gameplay::LevelLogicBlock {
public:
    static constexpr uint32_t kHash = Kiv::Base::hashFnv1a("LB_EmptyNarrativeQueue");
    static constexpr uint32_t kOnInterruptCaptions = 0x9e92a7c1;
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;
};

// Marks the CPickup of the logic's delegate collected and destroys the
// pickup's actor with a replicated actor-destroy action.
class LB_Pickup : public Kiv::Gameplay::LevelLogicBlock {
public:
    static constexpr uint32_t kHash = Kiv::Base::hashFnv1a("LB_Pickup");
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;
};

// The client's block: publishes (value, flag) under kOnFloatEvent to every
// subscriber of the game bus.
class LB_PublishFloatEvent : public Kiv::Gameplay::LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0xfed53738;
    // Handlers: void (*)(void* subscriber, float value, uint8_t flag).
    static constexpr uint32_t kOnFloatEvent = 0x09eee6f7;
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    PublishFloatEventParams mParams;
};

} // namespace Kiv::Solvane
