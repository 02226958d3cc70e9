/*
 * Builds short, fixed runs of level logic blocks, either on a callback's own list or on a list the
 * caller supplies. Every run goes through add, which asks the registry for one block, appends it
 * and moves the caller's last pointer on. The order of the add calls is therefore the order of the
 * blocks. The functions that take a callback accept null and then build nothing, while those that
 * take a list by reference have no such check.
 */
#include "Common/Behaviors/LevelLogic/BossLevelLists.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

namespace Kiv::Solvane::BossLevelLists {

namespace {

using Kiv::Base::hashFnv1a;

// Appends the block of the name made from the record; the block, or null
// when the registry made none.
G::LevelLogicBlock* add(G::BuildingBlockList& list, const char* name, const void* record, G::LevelLogicBlock*& last)
{
    // The hash and the plain name both come from the same string, so they cannot disagree.
    G::LevelLogicBlock* block = G::LevelLogicBlockRegistry::create(hashFnv1a(name), name, record);
    if (block) {
        list.append(block);
        // Moves on only for a block that was made. If the final kind of a run is missing, the
        // caller still gets the block before it.
        last = block;
    }
    return block;
}

template <size_t N>
G::LevelLogicBlock* chain(G::BuildingBlockList& list, std::span<G::BuildingBlockList, N> lists)
{
    G::LevelLogicBlock* last = nullptr;
    // The record is the address of the caller's own list, not of a copy. An empty span leaves last
    // null.
    for (G::BuildingBlockList& each : lists)
        add(list, "LB_BehaviorList", &each, last);
    return last;
}

} // namespace

G::LevelLogicBlock* appendTriggerIfIf(G::LevelLogicCallback* node, const G::CustomLevelEventParams& event,
                                      G::IfParams& first, G::IfParams& second)
{
    if (!node)
        return nullptr;
    G::LevelLogicBlock* last = nullptr;
    add(node->mBlocks, "LB_TriggerCustomEvent", &event, last);
    add(node->mBlocks, "LB_If", &first, last);
    add(node->mBlocks, "LB_If", &second, last);
    return last;
}

G::LevelLogicBlock* closeBossHealthOnEvent(G::LevelLogicCallback* node, const G::ActorNameFilter& set)
{
    if (!node)
        return nullptr;
    G::LevelLogicBlock* last = nullptr;
    // The selection has to come before the close block, which gets no record of its own to say
    // whose health bar is meant.
    add(node->mBlocks, "LB_SelectTrackedActors", &set, last);
    add(node->mBlocks, "LB_CloseBossHUDHealth", nullptr, last);
    add(node->mBlocks, "LB_ClearSelection", nullptr, last);
    return last;
}

G::LevelLogicBlock* chainBehaviorLists6(G::BuildingBlockList& list, std::span<G::BuildingBlockList, 6> lists)
{
    return chain<6>(list, lists);
}

G::LevelLogicBlock* chainBehaviorLists5(G::BuildingBlockList& list, std::span<G::BuildingBlockList, 5> lists)
{
    return chain<5>(list, lists);
}

G::LevelLogicBlock* chainVariantBranch(G::BuildingBlockList& list, VariantBranch& branch)
{
    G::LevelLogicBlock* last = nullptr;
    // Selection blocks and the blocks that act on the selection alternate here, so moving one line
    // changes which actors a later block works on.
    add(list, "LB_SelectActorsFromFilter", &branch.mHeroes, last);
    add(list, "LB_IncPlayerStat", &branch.mStat, last);
    add(list, "LB_BehaviorList", &branch.mAnnounce, last);
    add(list, "LB_SelectTrackedActors", &branch.mBoss, last);
    add(list, "LB_ApplyBuff", &branch.mBuff, last);
    add(list, "LB_ModifyInt", &branch.mVariable, last);
    add(list, "LB_ClearSelection", nullptr, last);
    add(list, "LB_ClearSelection", nullptr, last);
    add(list, "LB_SelectTrackedActors", &branch.mAfter, last);
    return last;
}

G::LevelLogicBlock* selectApplyDestroy(G::LevelLogicCallback* node, const G::SelectActorsParams& filter,
                                       const G::ApplyBuffParams& buff)
{
    if (!node)
        return nullptr;
    G::LevelLogicBlock* last = nullptr;
    add(node->mBlocks, "LB_SelectActorsFromFilter", &filter, last);
    add(node->mBlocks, "LB_ApplyBuff", &buff, last);
    add(node->mBlocks, "LB_DestroyThisLevelLogic", nullptr, last);
    return last;
}

} // namespace Kiv::Solvane::BossLevelLists
