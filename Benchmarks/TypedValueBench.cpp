// Typed values and the damage routine against what they stand for:
// - 1M constant floats evaluated in a buff context, against summing the same
//   floats from a plain array (expected within 1.2x) and from records of a
//   typed value's size;
// - variables evaluated in a shot context, against looking the same keys up
//   in the shot's variable table directly (expected within 1.5x);
// - the deal-damage routine on 384 targets, against the same attribute reads
//   and damage dispatches made by hand (expected within 2x).
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Blocks/DamageBlocks.h"
#include "Common/Helpers/DamageHelpers.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/TypedValue.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

constexpr uint32_t kValues = 1u << 20;
// ShotWorld aborts when the shot's table gives no slot for a key, so this count has to stay within
// what the table holds.
constexpr uint32_t kVariables = 4; // a shot's table holds five
// With four keys taken in turn, each key is read 1024 times per iteration.
constexpr uint32_t kLookups = 4096;
constexpr uint32_t kTargets = 384;
constexpr uint32_t kWorldBlock = 24u << 20;

// ---- constants ---------------------------------------------------------------------

std::vector<float> floats()
{
    // The values climb by 0.5 from 0 to 499.5 and start again at every thousandth entry: index 999
    // gives 499.5 and index 1000 gives 0. The three constant benchmarks all add this same sequence
    // in the same order, so they differ only in how each float is fetched.
    std::vector<float> values(kValues);
    for (uint32_t i = 0; i < kValues; ++i)
        values[i] = float(i % 1000) * 0.5f;
    return values;
}

void BM_TypedValueConstantFloats(benchmark::State& state)
{
    const std::vector<float> source = floats();
    // The typed values are made before the loop, so the time covers evaluating them and not
    // building them.
    std::vector<TypedValue32> values(kValues);
    for (uint32_t i = 0; i < kValues; ++i)
        values[i] = makeFloatValue(source[i]);
    EvalContext context;
    for (auto _ : state) {
        float sum = 0.0f;
        for (const TypedValue32& value : values)
            sum += value.evaluateFloat(context, nullptr);
        // The sum is otherwise unused; without this the compiler could drop the whole inner loop.
        benchmark::DoNotOptimize(sum);
    }
    // The three constant benchmarks report the same item count per iteration, so their items per
    // second compare directly.
    state.SetItemsProcessed(int64_t(state.iterations()) * kValues);
}
BENCHMARK(BM_TypedValueConstantFloats);

void BM_PlainFloatArray(benchmark::State& state)
{
    const std::vector<float> source = floats();
    for (auto _ : state) {
        float sum = 0.0f;
        for (float value : source)
            sum += value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kValues);
}
BENCHMARK(BM_PlainFloatArray);

// The same floats each in a record of a typed value's size: what the
// evaluation costs beyond reading four times the memory.
void BM_PlainFloatRecords(benchmark::State& state)
{
    struct Record {
        float mValue;
        // Padding that the loop never reads. It spreads the floats 16 bytes apart, so one pass
        // walks 16 MiB where the plain array takes 4 MiB.
        uint8_t mRest[12];
    };
    // Stops the build if a typed value changes size, since the records would then no longer have
    // its memory stride.
    static_assert(sizeof(Record) == sizeof(TypedValue32));
    const std::vector<float> source = floats();
    std::vector<Record> records(kValues);
    for (uint32_t i = 0; i < kValues; ++i)
        records[i].mValue = source[i];
    for (auto _ : state) {
        float sum = 0.0f;
        for (const Record& record : records)
            sum += record.mValue;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kValues);
}
BENCHMARK(BM_PlainFloatRecords);

// ---- variables -----------------------------------------------------------------------

class ShotWorld {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions(nullptr, kWorldBlock, false)};

public:
    ShotWorld()
    {
        // Nothing in this class deletes the shot; mpShot is a plain pointer that is usable only
        // while mWorld lives.
        mpShot = componentAs<CShot>(spawnComponent(CShot::sTypeIndex, nullptr));
        if (!mpShot)
            std::abort();
        for (uint32_t i = 0; i < kVariables; ++i) {
            // Passing true asks for a slot to write under a key that was not set here before; the
            // timed lookup passes false and only reads.
            void* slot = mpShot->mVariables.find(key(i), true);
            if (!slot)
                std::abort();
            // Variable i holds the float i, so the four slots hold 0, 1, 2 and 3. The slot is
            // untyped memory, hence the byte copy here and in the direct lookup.
            const float value = float(i);
            std::memcpy(slot, &value, sizeof(value));
        }
        mpContext = std::make_unique<ShotContext>();
        mpContext->init(mpShot, 0.0f);
    }
    // The context was set up on the shot, so it goes first, while the shot and its world still
    // exist.
    ~ShotWorld() { mpContext.reset(); }
    ShotWorld(const ShotWorld&) = delete;
    ShotWorld& operator=(const ShotWorld&) = delete;

    // The unsigned product wraps modulo 2^32, and because the multiplier is odd, different indices
    // give different keys. The offsets from the hash for indices 0 to 3 are 0, 2654435761,
    // 1013904226 and 3668339987.
    static uint32_t key(uint32_t index) { return Kiv::Base::hashFnv1a("BenchVariable") + index * 2654435761u; }

    CShot* mpShot = nullptr;
    std::unique_ptr<ShotContext> mpContext;
};

void BM_TypedValueShotVariables(benchmark::State& state)
{
    ShotWorld world;
    // The keys follow the same 0, 1, 2, 3 rotation as in the direct lookup, so both sides ask the
    // table for the same keys in the same order.
    std::vector<TypedValue32> values(kLookups);
    for (uint32_t i = 0; i < kLookups; ++i)
        values[i].setVariable(ShotWorld::key(i % kVariables), 2);
    for (auto _ : state) {
        float sum = 0.0f;
        for (const TypedValue32& value : values)
            sum += value.evaluateFloatInShot(*world.mpContext, nullptr);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLookups);
}
BENCHMARK(BM_TypedValueShotVariables);

void BM_VariableTableLookup(benchmark::State& state)
{
    ShotWorld world;
    std::vector<uint32_t> keys(kLookups);
    for (uint32_t i = 0; i < kLookups; ++i)
        keys[i] = ShotWorld::key(i % kVariables);
    // Bound by reference, so the loop reads the shot's own table and not a copy.
    BehaviorMemory& table = world.mpShot->mVariables;
    for (auto _ : state) {
        float sum = 0.0f;
        for (uint32_t key : keys) {
            const void* stored = table.find(key, false);
            // A missing key would count as 0. With all four present, a pass adds 1024 times 0 + 1
            // + 2 + 3, which is 6144.
            float value = 0.0f;
            if (stored)
                std::memcpy(&value, stored, sizeof(value));
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLookups);
}
BENCHMARK(BM_VariableTableLookup);

// ---- damage ----------------------------------------------------------------------------

void setRoomForTheField(ComponentRegistry& registry)
{
    // Room for 385 of each type: the 384 targets plus the attacker. The attacker gets no
    // CCombatable, so that type has one to spare.
    for (const char* name : {"CActor", "CAttributeSet", "CCombatable"})
        registry.setCapacityOverride(Kiv::Base::hashFnv1a(name), kTargets + 1);
}

// The damage attributes every actor of the field starts with (the game's
// schema, these base values).
constexpr uint8_t kDamageIds[] = {0, 1, 9, 10, 11, 12, 13, 14, 15, 16};
// Matched to kDamageIds by position: id 9 gets 0.5, id 13 gets 5 and id 16 gets 0.1. The loop in
// makeActor counts by the ids, so a new id needs its value at the same place here.
constexpr float kDamageValues[] = {1.0e6f, 1.0e6f, 0.5f, 0.1f, 2.0f, 0.25f, 5.0f, 1.0f, 0.05f, 0.1f};

// An attacker and 384 targets with the damage attributes and combat, in a
// host world with the game's session (its attribute schema and pipelines).
class DamageField {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions(&setRoomForTheField, kWorldBlock)};

public:
    DamageField()
    {
        // The frame is begun once, before any actor is made; neither damage loop begins another,
        // so every iteration runs in this same frame.
        beginWorldFrame(16, 16, 1, 0.016f, 0.016f);
        mpAttacker = makeActor(0, nullptr);
        for (uint32_t i = 0; i < kTargets; ++i)
            mTargets[i] = makeActor(i + 1, &mCombat[i]);
    }
    DamageField(const DamageField&) = delete;
    DamageField& operator=(const DamageField&) = delete;

    // Builds one actor at x = index, the attacker at 0 and the targets at 1 to 384. A null combat
    // pointer means the actor gets no combat component; otherwise the new component is stored
    // through it. Any failed creation aborts, so callers use the results unchecked.
    static CActor* makeActor(uint32_t index, CCombatable** combat)
    {
        auto* actor = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
        // A failed spawn also leaves this null, so the one check below covers both the actor and
        // its attributes.
        auto* attributes =
            actor ? componentAs<CAttributeSet>(createComponent(actor, CAttributeSet::sTypeIndex)) : nullptr;
        if (!attributes)
            std::abort();
        actor->init(1, {float(index), 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0.5f, 1.0f);
        // The schema comes first and the base values are then set on top of it.
        attributes->initFromSchema(Kiv::Solvane::kDefaultAttributeSchemaName);
        // sizeof gives the number of ids only because each is a single byte.
        for (size_t i = 0; i < sizeof kDamageIds; ++i)
            attributes->setBase(kDamageIds[i], kDamageValues[i]);
        // Combat is created after the attribute set, which must already be on the actor when it is
        // linked.
        if (combat) {
            *combat = componentAs<CCombatable>(createComponent(actor, CCombatable::sTypeIndex));
            if (!*combat)
                std::abort();
            (*combat)->linkAttributeSet();
        }
        return actor;
    }

    // Puts every target back to no pending damage, so each iteration starts from the same state.
    // Both damage benchmarks call it inside the timed loop and so pay the same for it.
    void clearPending()
    {
        for (CCombatable* combat : mCombat)
            combat->mPendingDamage = 0.0f;
    }

    CActor* mpAttacker = nullptr;
    // Entry i here and entry i of mCombat belong to the same actor.
    CActor* mTargets[kTargets] = {};
    CCombatable* mCombat[kTargets] = {};
};

void BM_DealDamage384(benchmark::State& state)
{
    DamageField field;
    Kiv::Solvane::DealDamageParams record;
    // The constant 5 matches the base amount that the version by hand writes into its records.
    record.initClearingBothChoices().setAmount(makeFloatValue(5.0f));
    auto run = std::make_unique<LevelLogicRunContext>();
    const Kiv::Solvane::DamageBlocks::DamageSource source{field.mpAttacker, nullptr, 0, 1.0f, true};
    for (auto _ : state) {
        for (CActor* target : field.mTargets)
            Kiv::Solvane::DamageBlocks::dealDamage(record, *run, source, target, {0.0f, -1.0f, 0.0f});
        field.clearPending();
        // Makes the compiler treat memory as read and changed here, so the damage writes of a pass
        // cannot be optimized away.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTargets);
}
BENCHMARK(BM_DealDamage384);

// The same eight attribute reads and one dispatch per target, by hand.
void BM_DamageByHand384(benchmark::State& state)
{
    DamageField field;
    // The attacker's set is found once, outside the timing, while each victim's is found again for
    // every target.
    const CAttributeSet* attacker = findChild<CAttributeSet>(field.mpAttacker);
    for (auto _ : state) {
        for (CActor* target : field.mTargets) {
            const CAttributeSet* victim = findChild<CAttributeSet>(target);
            // A fresh record for each target, so nothing carries over from the dispatch before.
            DamageRecord damage;
            damage.mSource.set(field.mpAttacker);
            damage.mTarget.set(target);
            damage.mBaseAmount[0] = damage.mBaseAmount[1] = 5.0f;
            // Three reads from the attacker and five from the victim. The attacker's are repeated
            // for every target although it stays the same, which makes 8 × 384 = 3072 reads per
            // iteration.
            damage.mPowerA = attacker->getValue(16);
            damage.mBonus = attacker->getValue(11);
            damage.mPower = attacker->getValue(12);
            damage.mFlatReduction = victim->getValue(9);
            damage.mReduction = victim->getValue(10);
            damage.mArmor = victim->getValue(13);
            damage.mArmorA = victim->getValue(14);
            damage.mReductionA = victim->getValue(15);
            damage.mFlags = 0x2000;
            dispatchDamage(damage);
        }
        field.clearPending();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTargets);
}
BENCHMARK(BM_DamageByHand384);

} // namespace
