// Buffs and the damage pipeline:
// - the phase-4 update of 2,048 active buffs, against a plain loop doing the
//   same countdown and period ticker over float arrays (expected within 2x);
// - dispatchDamage on an attacker and a victim with 10 components each,
//   against a hand-written loop that walks the same components, looks up the
//   same handlers and evaluates the resolve formula (expected within 1.5x).
#include "KivBase/Components/ComponentPhase.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CTimer.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Kiv::Gameplay;

namespace {

constexpr uint32_t kBuffs = 2048;
constexpr uint32_t kSets = 8;
constexpr uint32_t kWorldBlock = 24u << 20;
constexpr float kDelta = 1.0f / 60.0f;

const BuffDescriptor kDescriptor{"BenchBuff", 2, 5, 0, 0, {}, 0};

void setRoom(ComponentRegistry& registry)
{
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CBuff"), kBuffs);
}

class BuffWorld {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions(&setRoom, kWorldBlock, false)};

public:
    BuffWorld()
    {
        beginWorldFrame(16, 16, 1, kDelta, kDelta);
    }
    BuffWorld(const BuffWorld&) = delete;
    BuffWorld& operator=(const BuffWorld&) = delete;

    // An active buff with a long countdown under the set (or the parent).
    static CBuff* addBuff(Component* parent)
    {
        auto* buff = static_cast<CBuff*>(createComponent(parent, CBuff::sTypeIndex));
        if (!buff)
            return nullptr;
        buff->init(0, kDescriptor.mpName, &kDescriptor, 0, 1, 1.0e9f);
        if (CBuffSet* set = componentAs<CBuffSet>(parent))
            set->appendBuff(buff);
        buff->start();
        return buff;
    }
};

void BM_BuffPhaseUpdate(benchmark::State& state)
{
    BuffWorld world;
    for (uint32_t s = 0; s < kSets; ++s) {
        Component* set = spawnComponent(CBuffSet::sTypeIndex, nullptr);
        for (uint32_t b = 0; b < kBuffs / kSets; ++b)
            BuffWorld::addBuff(set);
    }
    ComponentType* type = getComponentType(CBuff::sTypeIndex);
    if (!type || type->used() != kBuffs) {
        state.SkipWithError("buffs missing");
        return;
    }
    for (auto _ : state)
        runPhase(type, 4);
    state.SetItemsProcessed(state.iterations() * kBuffs);
}
BENCHMARK(BM_BuffPhaseUpdate)->Unit(benchmark::kMicrosecond);

// The reference: the countdown and the period ticker of the same number of
// buffs over plain arrays, with the same checks of state and flags.
void BM_PlainBuffCountdownLoop(benchmark::State& state)
{
    std::vector<float> remaining(kBuffs, 1.0e9f);
    std::vector<float> countdown(kBuffs, 0.0f);
    std::vector<float> elapsed(kBuffs, 0.0f);
    std::vector<uint8_t> ended(kBuffs, 0);
    std::vector<uint64_t> flags(kBuffs, 0);
    std::vector<uint32_t> timeOuts(kBuffs, 0);
    const float period = 1.0f;
    for (auto _ : state) {
        const float delta = getFrameDelta() + kDelta;
        for (uint32_t i = 0; i < kBuffs; ++i) {
            if (ended[i])
                continue;
            if (!(flags[i] & CBuff::kFlagInfinite)) {
                remaining[i] -= delta;
                if (remaining[i] <= 0.0f)
                    ++timeOuts[i];
            }
            countdown[i] -= delta;
            elapsed[i] += delta;
            if (countdown[i] <= 0.0f) {
                countdown[i] += period;
                elapsed[i] = 0.0f;
            }
        }
        benchmark::DoNotOptimize(remaining.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBuffs);
}
BENCHMARK(BM_PlainBuffCountdownLoop)->Unit(benchmark::kMicrosecond);

// An attacker and a victim with 10 components each: 5 buffs (they relay
// every damage message) and 5 timers (no damage handlers).
struct Duel {
    // The world's damage pipeline is the host's (installed with the world).
    Duel()
    {
        for (CActor** actor : {&mpAttacker, &mpVictim}) {
            *actor = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
            for (uint32_t i = 0; i < 5; ++i) {
                BuffWorld::addBuff(*actor);
                createComponent(*actor, CTimer::sTypeIndex);
            }
        }
    }
    DamageRecord hit() const
    {
        DamageRecord record;
        record.mSource.set(mpAttacker);
        record.mTarget.set(mpVictim);
        record.mBaseAmount[0] = 100.0f;
        record.mBaseAmount[1] = 100.0f;
        record.mArmor = 20.0f;
        record.mArmorA = -5.0f;
        record.mPower = 0.25f;
        return record;
    }

    CActor* mpAttacker = nullptr;
    CActor* mpVictim = nullptr;
};

void BM_DispatchDamage(benchmark::State& state)
{
    BuffWorld world;
    Duel duel;
    for (auto _ : state) {
        DamageRecord record = duel.hit();
        benchmark::DoNotOptimize(dispatchDamage(record));
        benchmark::DoNotOptimize(record.mResult[0]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchDamage)->Unit(benchmark::kNanosecond);

// The same walks, handler lookups and formula (with the victim's
// invulnerability), written out by hand.
void walk(Component* actor, uint32_t message, DamageRecord& record)
{
    for (Component* child = actor->firstChild(); child; child = child->nextSibling()) {
        const ComponentType* type = Component::typeOf(child);
        if (const MessageHandlerEntry* entry = type ? type->findMessageHandler(message) : nullptr)
            entry->mpHandler(child, message, &record);
    }
}

void BM_HandWrittenDamageLoop(benchmark::State& state)
{
    BuffWorld world;
    Duel duel;
    for (auto _ : state) {
        DamageRecord record = duel.hit();
        CActor* attacker = static_cast<CActor*>(record.mSource.resolve());
        CActor* victim = static_cast<CActor*>(record.mTarget.resolve());
        record.mResult[0] = record.mBaseAmount[0];
        record.mResult[1] = record.mBaseAmount[1];
        walk(attacker, DamagePipeline::kMsgPreCalculateDamage, record);
        walk(victim, DamagePipeline::kMsgPreCalculateDamage, record);
        float laneA = 0.0f;
        float laneB = 0.0f;
        resolveAmounts(record, laneA, laneB);
        if (getWorldFlags(victim) & DamagePipeline::kActorFlagInvulnerable)
            laneA = laneB = 0.0f;
        record.mResult[0] = laneA > 0.0f ? laneA : 0.0f;
        record.mResult[1] = laneB > 0.0f ? laneB : 0.0f;
        walk(attacker, DamagePipeline::kMsgPostCalculateDamage, record);
        walk(victim, DamagePipeline::kMsgPostCalculateDamage, record);
        walk(victim, DamagePipeline::kMsgReceiveDamage, record);
        walk(attacker, DamagePipeline::kMsgDealDamage, record);
        benchmark::DoNotOptimize(record.mResult[0]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HandWrittenDamageLoop)->Unit(benchmark::kNanosecond);

} // namespace
