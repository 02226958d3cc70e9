#pragma once
// The block-list shapes the boss encounters repeat: each makes its blocks
// from the given records through the block registry and appends them in a
// fixed order. Only while a build's scratch scope is open; a block whose
// kind is not registered is left out, and each returns the last block it
// appended (null when none was).
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/World/BuildingBlock.h"

#include "Common/Blocks/BlockParams.h"

#include <span>

namespace Kiv::Gameplay {
class LevelLogicBlock;
class LevelLogicCallback;
}

namespace Kiv::Solvane::BossLevelLists {

namespace G = Kiv::Gameplay;

// "LB_TriggerCustomEvent", then two "LB_If" (their lists move into the
// blocks).
G::LevelLogicBlock* appendTriggerIfIf(G::LevelLogicCallback* node, const G::CustomLevelEventParams& event,
                                      G::IfParams& first, G::IfParams& second);
// Selects the tracked set, closes the boss health bar, clears the selection.
G::LevelLogicBlock* closeBossHealthOnEvent(G::LevelLogicCallback* node, const G::ActorNameFilter& set);
// One "LB_BehaviorList" per list, in order (the lists move into the blocks).
G::LevelLogicBlock* chainBehaviorLists6(G::BuildingBlockList& list, std::span<G::BuildingBlockList, 6> lists);
G::LevelLogicBlock* chainBehaviorLists5(G::BuildingBlockList& list, std::span<G::BuildingBlockList, 5> lists);

// The records of a variant branch, in block order.
struct VariantBranch {
    G::SelectActorsParams mHeroes;
    IdSourceEntry mStat;
    G::BuildingBlockList mAnnounce;
    G::ActorNameFilter mBoss;
    G::ApplyBuffParams mBuff;
    G::ModifyVariableParams mVariable;
    G::ActorNameFilter mAfter;
};
// Select by filter, count the statistic, the announcement list, select the
// boss, give the variant's buff, set the variable, clear the selection
// twice, then select the last set.
G::LevelLogicBlock* chainVariantBranch(G::BuildingBlockList& list, VariantBranch& branch);

// Select by filter, give the buff, destroy this level logic.
G::LevelLogicBlock* selectApplyDestroy(G::LevelLogicCallback* node, const G::SelectActorsParams& filter,
                                       const G::ApplyBuffParams& buff);

} // namespace Kiv::Solvane::BossLevelLists
