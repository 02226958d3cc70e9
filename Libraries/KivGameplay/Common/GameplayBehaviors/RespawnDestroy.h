#pragma once
// Blocks that end and restart actors. The respawn blocks revive a dead actor
// and spawn it again at a position, a level locator (or the nearest locator
// of a group of that name) or where it fell; the destroy blocks remove the
// actors their selector names. Every change is a replicated action
// (ActionActorRevive, ActionActorSpawn, ActionActorDestroy). None of them
// tests the process's authority.
//
// Destroy selectors:
//   ability  0 the caster, 1 the ability's target, 2 every selected actor
//            (all with the destroy notice)
//   buff     0 the bearer, 1 the buff's instigator (no notice), 2 every live
//            actor of the run's selection (notice)
//   level    0 the logic's delegate actor (no notice; nothing without one),
//            1 every live actor of the run's selection (notice)
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {

struct RespawnParams {
    RespawnParams();

    // Copies both values by kind.
    RespawnParams& setTransform(const TypedVec3& position, const TypedVec3& facing);
    RespawnParams& atLevelLocator(const TypedValue32& locator);
    RespawnParams& setReviveFlag();

    TypedVec3 mPosition;       // unset: where the actor is
    TypedVec3 mFacing;         // (1, 0, 0)
    TypedValue32 mLocator;     // integer: a level locator or group name hash
    uint8_t mbSpawnKindBit3 = 0;
    uint8_t mbRevive = 0;
    uint8_t mbAtLevelLocator = 0;
};

// Revives the actor, then spawns it as the record says (spawn kind 1 with
// the revive flag, else 2, plus 8 with the kind bit). An at-level-locator
// record without a level or without a matching locator only revives.
void respawnActor(const RespawnParams& params, EvalContext& context, CActor* actor);
void respawnActor(const RespawnParams& params, LevelLogicRunContext& context, CActor* actor);

class BB_RespawnActor : public BuffBlock {
public:
    static constexpr uint32_t kHash = 0xe4e37ccf;
    ~BB_RespawnActor() override;
    void apply(EvalContext& context) override;
    RespawnParams mParams;
};

// Respawns every dead actor of the run's selection.
class LB_RespawnActor : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x9f460901;
    ~LB_RespawnActor() override;
    uint32_t execute(LevelLogicRunContext& context) override;
    RespawnParams mParams;
};

class AB_DestroyActor : public AbilityBlock {
public:
    static constexpr uint32_t kHash = 0xa77ac54c;
    void update(TimelineContext& context) override;
    int32_t mParams = 0; // the selector
};

class BB_DestroyActor : public BuffBlock {
public:
    static constexpr uint32_t kHash = 0xe5d41141;
    void apply(EvalContext& context) override;
    // A one-shot operation destroys as a first application does.
    int32_t execute(EvalContext& context) override
    {
        apply(context);
        return 1;
    }
    int32_t mParams = 0;
};

class LB_DestroyActor : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x2f50dd87;
    uint32_t execute(LevelLogicRunContext& context) override;
    int32_t mParams = 0;
};

} // namespace Kiv::Gameplay
