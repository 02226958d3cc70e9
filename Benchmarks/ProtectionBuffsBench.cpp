// The shared protection buffs:
// - the per-frame phase that drives 384 "Buff_HideMesh_Internal" buffs (one
//   every-frame operation each, hiding its actor's mesh), against a plain
//   loop running the same hide block on the same actors (expected within 2x);
// - building "Buff_Invulnerability" 1,000 times through its thunk, against
//   creating the same operations, triggers and blocks through the factories
//   in a bare arena (expected within 2x). Both create and free the buff
//   component the same way.
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/SharedBuffs/ProtectionBuffs.h"
#include "KivBase/Components/ComponentPhase.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CUpdateDelegate.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Kiv::Gameplay;

namespace {

constexpr uint32_t kActors = 384;
constexpr uint32_t kBuilds = 1000;
constexpr uint32_t kWorldBlock = 24u << 20;
constexpr float kDelta = 1.0f / 60.0f;

const BuffDescriptor kHideDescriptor{"Buff_HideMesh_Internal", 0, 1, 0, 0, {}, 0};
const BuffDescriptor kInvulnerableDescriptor{"Buff_Invulnerability", 0, 1, 0, 0, {}, 0};

void setRoom(ComponentRegistry& registry)
{
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CActor"), kActors + 8);
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CBuffSet"), kActors + 8);
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CBuff"), kActors + 8);
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CUpdateDelegate"), kActors + 8);
}

class HideWorld {
    // First: built before and torn down after everything below.
    // The session registers the blocks the buffs are built from.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions(&setRoom, kWorldBlock)};

public:
    HideWorld()
    {
        beginWorldFrame(16, 16, 1, kDelta, kDelta);
        for (uint32_t i = 0; i < kActors; ++i) {
            auto* actor = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
            auto* set = actor ? static_cast<CBuffSet*>(createComponent(actor, CBuffSet::sTypeIndex)) : nullptr;
            if (!set || !createComponent(actor, CActorRep::sTypeIndex))
                return;
            mSets.push_back(set);
        }
        mbReady = true;
    }
    HideWorld(const HideWorld&) = delete;
    HideWorld& operator=(const HideWorld&) = delete;

    // A started buff of the definition under the set, built by the builder.
    static CBuff* addBuff(CBuffSet* set, const BuffDescriptor& descriptor, BuffBuilder builder)
    {
        auto* buff = static_cast<CBuff*>(createComponent(set, CBuff::sTypeIndex));
        if (!buff)
            return nullptr;
        buff->init(0, descriptor.mpName, &descriptor, 0, 1, -1.0f);
        set->appendBuff(buff);
        builder(buff);
        buff->start();
        return buff;
    }

    std::vector<CBuffSet*> mSets;
    bool mbReady = false;
};

void BM_HideMeshEveryFramePhase(benchmark::State& state)
{
    HideWorld world;
    if (!world.mbReady) {
        state.SkipWithError("world not built");
        return;
    }
    for (CBuffSet* set : world.mSets)
        HideWorld::addBuff(set, kHideDescriptor,
                           &Kiv::Solvane::buffThunk<&Kiv::Solvane::ProtectionBuffs::buildHideMeshInternal>);
    ComponentType* type = getComponentType(CUpdateDelegate::sTypeIndex);
    if (!type || type->used() != kActors) {
        state.SkipWithError("update delegates missing");
        return;
    }
    for (auto _ : state)
        runPhase(type, 4);
    state.SetItemsProcessed(state.iterations() * kActors);
}
BENCHMARK(BM_HideMeshEveryFramePhase)->Unit(benchmark::kMicrosecond);

// The reference: the same hide block of each buff run on its bearer by a
// plain loop, with an evaluation context made per call as the trigger does.
void BM_HideMeshPlainLoop(benchmark::State& state)
{
    HideWorld world;
    if (!world.mbReady) {
        state.SkipWithError("world not built");
        return;
    }
    std::vector<std::pair<CBuff*, BuildingBlock*>> blocks;
    for (CBuffSet* set : world.mSets) {
        CBuff* buff = HideWorld::addBuff(
            set, kHideDescriptor, &Kiv::Solvane::buffThunk<&Kiv::Solvane::ProtectionBuffs::buildHideMeshInternal>);
        if (!buff || !buff->mpFirstOperation || !buff->mpFirstOperation->mBlocks.mpFirst) {
            state.SkipWithError("buff not built");
            return;
        }
        blocks.emplace_back(buff, buff->mpFirstOperation->mBlocks.mpFirst);
    }
    for (auto _ : state) {
        for (auto& [buff, block] : blocks) {
            EvalContext context;
            context.init(buff);
            context.mEventFloat = kDelta;
            benchmark::DoNotOptimize(block->execute(context));
        }
    }
    state.SetItemsProcessed(state.iterations() * kActors);
}
BENCHMARK(BM_HideMeshPlainLoop)->Unit(benchmark::kMicrosecond);

void BM_BuildInvulnerability(benchmark::State& state)
{
    HideWorld world;
    if (!world.mbReady) {
        state.SkipWithError("world not built");
        return;
    }
    CBuffSet* set = world.mSets.front();
    for (auto _ : state) {
        for (uint32_t i = 0; i < kBuilds; ++i) {
            auto* buff = static_cast<CBuff*>(createComponent(set, CBuff::sTypeIndex));
            buff->init(0, kInvulnerableDescriptor.mpName, &kInvulnerableDescriptor, 0, 1, -1.0f);
            Kiv::Solvane::buffThunk<&Kiv::Solvane::ProtectionBuffs::buildInvulnerability>(buff);
            benchmark::DoNotOptimize(buff->mpLastOperation);
            freeComponentNow(buff);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBuilds);
}
BENCHMARK(BM_BuildInvulnerability)->Unit(benchmark::kMicrosecond);

// The reference: the same three operations, triggers and blocks made
// through the factories in a bare arena scope, with no thunk and no helper.
void BM_BuildByHandInBareArena(benchmark::State& state)
{
    HideWorld world;
    if (!world.mbReady) {
        state.SkipWithError("world not built");
        return;
    }
    CBuffSet* set = world.mSets.front();
    Kiv::Base::LinearArena arena{&Kiv::Base::LinearArena::growHeap, 1 << 16};
    const uint32_t callback = Kiv::Base::hashFnv1a("BB_Callback");
    const uint32_t expand = Kiv::Base::hashFnv1a("BB_ExpandDuration");
    for (auto _ : state) {
        for (uint32_t i = 0; i < kBuilds; ++i) {
            auto* buff = static_cast<CBuff*>(createComponent(set, CBuff::sTypeIndex));
            buff->init(0, kInvulnerableDescriptor.mpName, &kInvulnerableDescriptor, 0, 1, -1.0f);
            ScratchArena scope{};
            ScratchArena::open(&scope, &arena);
            CallbackBlockParams add;
            add.mpfnCallback = &Kiv::Solvane::ProtectionBuffs::addInvulnerable;
            CallbackBlockParams remove;
            remove.mpfnCallback = &Kiv::Solvane::ProtectionBuffs::removeInvulnerable;
            BuffScript* first = buff->appendOperation();
            first->addTrigger(OnApplyTrigger());
            first->addBlocks(createBuildingBlocks(callback, &add));
            BuffScript* second = buff->appendOperation();
            second->addTrigger(OnEndTrigger());
            second->addBlocks(createBuildingBlocks(callback, &remove));
            BuffScript* third = buff->appendOperation();
            third->addTrigger(OnReapplyTrigger());
            third->addBlocks(createBuildingBlocks(expand, nullptr));
            ScratchArena::close(&scope);
            benchmark::DoNotOptimize(third);
            freeComponentNow(buff);
            arena.reset(true);
        }
    }
    // The arena hands its blocks back only when told to.
    arena.reset(false);
    state.SetItemsProcessed(state.iterations() * kBuilds);
}
BENCHMARK(BM_BuildByHandInBareArena)->Unit(benchmark::kMicrosecond);

} // namespace
