// One step of an ability timeline of ten instantaneous behaviour blocks
// (cancel a buff, raise a custom buff event, grant an ability the actor has,
// change a buff's duration: lookups on the owner that find nothing to
// change), against calling the same ten update functions directly (expected
// within 1.5x).
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

constexpr uint32_t kWorldBlock = 24u << 20;
constexpr uint32_t kBlocks = 10;

AbilityDefinition benchDefinition()
{
    AbilityDefinition definition{};
    definition.mpName = "BenchTimeline";
    definition.mCharge.mMaxCharges = 1.0f;
    return definition;
}

const AbilityDefinition kDefinition = benchDefinition();

// A running ability below an actor, and the ten blocks.
struct TimelineFixture {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions(nullptr, kWorldBlock, false)};

    TimelineFixture()
    {
        Component* owner = spawnComponent(CActor::sTypeIndex, nullptr);
        ability = owner ? static_cast<CAbility*>(createComponent(owner, CAbility::sTypeIndex)) : nullptr;
        if (!ability)
            return;
        ability->initFromDefinition(&kDefinition, 1);
        ability->changeState(CAbility::kStateRunning);
        for (uint32_t i = 0; i < kBlocks; ++i) {
            std::unique_ptr<TimelineElement> block;
            switch (i % 4) {
            case 0: {
                auto cancel = std::make_unique<AB_CancelBuff>();
                cancel->mParams.mBuff = 0x1234;
                cancel->mParams.mMode = 1;
                cancel->mParams.mTarget = kTargetsOwner;
                block = std::move(cancel);
                break;
            }
            case 1: {
                auto event = std::make_unique<AB_CustomBuffEvent>();
                event->mParams.mEvent = 0x4321;
                event->mParams.mTarget = kTargetsOwner;
                block = std::move(event);
                break;
            }
            case 2:
                block = std::make_unique<AB_AddAbility>();
                break;
            default: {
                auto duration = std::make_unique<AB_ModifyBuffDuration>();
                duration->mParams.mBuff = 0x1234;
                duration->mParams.mTime = makeFloatValue(1.0f);
                duration->mParams.mTarget = kTargetsOwner;
                block = std::move(duration);
                break;
            }
            }
            timeline.append(block.get());
            blocks.push_back(std::move(block));
        }
    }
    ~TimelineFixture()
    {
        // The blocks belong to `blocks`: unlink them before the timeline goes.
        timeline.mpFirst = timeline.mpLast = timeline.mpCurrent = nullptr;
        timeline.mCount = 0;
        blocks.clear();
    }

    CAbility* ability = nullptr;
    std::vector<std::unique_ptr<TimelineElement>> blocks;
    Timeline timeline;
};

void BM_TimelineStepOfTenBlocks(benchmark::State& state)
{
    TimelineFixture fixture;
    if (!fixture.ability || !fixture.ability->isRunning()) {
        state.SkipWithError("no running ability");
        return;
    }
    const uint64_t frame = getFrameNumber();
    for (auto _ : state) {
        // A fresh tick at the first block, as after the ability's reset.
        fixture.timeline.mpCurrent = fixture.timeline.mpFirst;
        fixture.timeline.mLastRunFrame = frame + 1;
        TimelineContext context;
        context.init(fixture.ability, 1.0f / 60.0f);
        benchmark::DoNotOptimize(fixture.timeline.run(context));
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_TimelineStepOfTenBlocks);

void BM_TenUpdatesCalledDirectly(benchmark::State& state)
{
    TimelineFixture fixture;
    if (!fixture.ability || !fixture.ability->isRunning()) {
        state.SkipWithError("no running ability");
        return;
    }
    for (auto _ : state) {
        TimelineContext context;
        context.init(fixture.ability, 1.0f / 60.0f);
        for (const std::unique_ptr<TimelineElement>& block : fixture.blocks)
            block->update(context);
        benchmark::DoNotOptimize(context.mDelta);
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_TenUpdatesCalledDirectly);

} // namespace
