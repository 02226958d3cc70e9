#pragma once
// The blocks that change a player's statistics, info fields and tag
// counters. The statistic and info-field blocks execute the replicated
// player-info actions; the tag blocks change the counters on this machine
// only. Buff blocks pick their players by a target kind (0 none, 1 the
// selection, 2 the bearer, 3 the caster); level-logic blocks work on the
// run's selection.
#include "Common/Blocks/BlockParams.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>

namespace Kiv::Gameplay {
class ActorSelection;
class CActor;
class EvalContext;
struct LevelLogicRunContext;
}

namespace Kiv::Solvane {

// A statistic record with the buff's target kind.
struct BuffStatParams {
    uint8_t mTargetKind = 0;
    IdSourceEntry mEntry;
};

// An info field increased by an amount (signed, evaluated per player).
struct PlayerValueParams {
    uint8_t mTargetKind = 0; // buff blocks only
    uint8_t mField = 0;
    int32_t mKey = 0;
    Kiv::Gameplay::TypedValue32 mAmount;
};

// An info field set to a fixed value.
struct SetPlayerValueParams {
    uint8_t mTargetKind = 0; // buff blocks only
    uint8_t mField = 0;
    int32_t mKey = 0;
    float mValue = 0.0f;
};

// A tag counter changed: operation 1 raises it, 0 lowers it (never below
// 0), anything else leaves it.
struct SolvaneTagParams {
    uint32_t mTagIndex = 0;
    int32_t mOperation = 0;
};

namespace PlayerStatBlocks {
// Sets or adds one statistic of the player, as the record's set mode says.
// Increments of the two coin statistics go to local slot 0's player where
// this process holds the authority.
void applyStat(const IdSourceEntry& entry, Kiv::Gameplay::EvalContext& context, Kiv::Gameplay::CActor* player);
void applyStat(const IdSourceEntry& entry, Kiv::Gameplay::LevelLogicRunContext& context,
               Kiv::Gameplay::CActor* player);
// Sets the info field of every live actor of the selection.
void setPlayerValueForAll(const SetPlayerValueParams& record, Kiv::Gameplay::ActorSelection& targets);
// Changes the tag counter of the actor's tag manager (none: nothing).
void modifyTag(const SolvaneTagParams& record, Kiv::Gameplay::CActor* actor);
} // namespace PlayerStatBlocks

// Sets or adds a statistic of each target (one code for both names).
class BB_IncPlayerStat : public Kiv::Gameplay::BuildingBlock {
public:
    int32_t execute(Kiv::Gameplay::EvalContext& context) override;

    BuffStatParams mParams;
};
class BB_SetPlayerStat : public BB_IncPlayerStat {};

class LB_IncPlayerStat : public Kiv::Gameplay::LevelLogicBlock {
public:
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    IdSourceEntry mParams;
};
class LB_SetPlayerStat : public LB_IncPlayerStat {};

class BB_IncPlayerValue : public Kiv::Gameplay::BuildingBlock {
public:
    int32_t execute(Kiv::Gameplay::EvalContext& context) override;

    PlayerValueParams mParams;
};

class LB_IncPlayerValue : public Kiv::Gameplay::LevelLogicBlock {
public:
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    PlayerValueParams mParams;
};

class BB_SetPlayerValue : public Kiv::Gameplay::BuildingBlock {
public:
    int32_t execute(Kiv::Gameplay::EvalContext& context) override;

    SetPlayerValueParams mParams;
};

class LB_SetPlayerValue : public Kiv::Gameplay::LevelLogicBlock {
public:
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    SetPlayerValueParams mParams;
};

// On the bearer, at execute and at begin; the end undoes nothing.
class BB_ModifySolvaneTag : public Kiv::Gameplay::BuildingBlock {
public:
    int32_t execute(Kiv::Gameplay::EvalContext& context) override;
    void apply(Kiv::Gameplay::EvalContext& context) override;

    SolvaneTagParams mParams;
};

class LB_ModifySolvaneTag : public Kiv::Gameplay::LevelLogicBlock {
public:
    using LevelLogicBlock::execute;
    uint32_t execute(Kiv::Gameplay::LevelLogicRunContext& context) override;

    SolvaneTagParams mParams;
};

} // namespace Kiv::Solvane
