/*
 * Runs a damage or heal record through the list of stages registered under its kind. The stages
 * share no state but the record: each reads what the ones before it left there, and the actors'
 * components can change it through the messages sent between the calculations. For damage the
 * order is prepare, resolve, apply, so modifiers added in the first message round still count in
 * the formula. gpRegistry is a plain pointer without a lock, so registering and unregistering must
 * not overlap a dispatch.
 */
#include "KivGameplay/Common/Components/DamagePipeline.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cstddef>
#include <new>
#include <vector>

namespace Kiv::Gameplay {

namespace {

// Owns its stages through raw pointers, which the vector's destructor does not delete.
// destroyStages has to run before a Pipeline is overwritten or dropped.
struct Pipeline {
    std::vector<PipelineStage*> mStages;
    uint32_t mKind;
};

using Registry = std::vector<Pipeline>;
Registry* gpRegistry = nullptr;

class PrepareStage final : public PipelineStage {
public:
    void handle(DamageRecord& record) override { prepareStage(record); }
};

class ResolveStage final : public PipelineStage {
public:
    void handle(DamageRecord& record) override { resolveStage(record); }
};

class ApplyStage final : public PipelineStage {
public:
    void handle(DamageRecord& record) override { applyStage(record); }
};

class HealStage final : public PipelineStage {
public:
    void handle(DamageRecord& record) override { healStage(record); }
};

void destroyStages(Pipeline& pipeline)
{
    for (PipelineStage* stage : pipeline.mStages)
        delete stage;
    pipeline.mStages.clear();
}

// The handle's component, or null when it no longer resolves.
Component* resolveHandle(const WeakHandle& handle)
{
    // Resolving a copy leaves the record's own handle untouched and lets callers pass it as const.
    WeakHandle copy = handle;
    return copy.resolve();
}

void sendToActor(const WeakHandle& handle, uint32_t message, DamageRecord& record)
{
    // The handle is resolved anew for each send, so an actor that goes away during one message is
    // skipped by the next.
    if (Component* actor = resolveHandle(handle))
        sendToSubtree(actor, false, message, &record);
}

template <class... Stages>
bool registerBuiltIn(uint32_t kind)
{
    // A failed nothrow allocation leaves a null entry here, which registerPipeline detects; it
    // then frees the other stages.
    PipelineStage* stages[] = {new (std::nothrow) Stages()...};
    return registerPipeline(kind, stages, sizeof...(Stages));
}

} // namespace

bool registerPipeline(uint32_t kind, PipelineStage* const* stages, uint32_t count)
{
    bool complete = gpRegistry != nullptr;
    for (uint32_t i = 0; i < count; ++i)
        complete = complete && stages[i];
    if (!complete) {
        // Deleting a null pointer does nothing, so a partly filled array can be freed without a
        // test.
        for (uint32_t i = 0; i < count; ++i)
            delete stages[i];
        KIV_LOG(Kiv::Base::kLogError, "registerPipeline: no memory for the pipeline of kind 0x%08x", kind);
        return false;
    }
    Registry& registry = *gpRegistry;
    for (std::size_t i = 0; i < registry.size(); ++i) {
        if (registry[i].mKind != kind)
            continue;
        destroyStages(registry[i]);
        // Fills the gap with the last pipeline, so registry order is not kept: replacing the first
        // of three puts the third in its place and the new one at the end. The test avoids moving
        // an element onto itself.
        if (i + 1 != registry.size())
            registry[i] = std::move(registry.back());
        registry.pop_back();
        break;
    }
    registry.push_back({std::vector<PipelineStage*>(stages, stages + count), kind});
    return true;
}

void registerPipelines(bool damage, bool heal)
{
    if (!gpRegistry)
        gpRegistry = new (std::nothrow) Registry();
    if (damage)
        registerBuiltIn<PrepareStage, ResolveStage, ApplyStage>(DamagePipeline::kDamageKind);
    if (heal)
        registerBuiltIn<HealStage>(DamagePipeline::kHealKind);
}

void unregisterPipelines()
{
    if (!gpRegistry)
        return;
    for (Pipeline& pipeline : *gpRegistry)
        destroyStages(pipeline);
    delete gpRegistry;
    gpRegistry = nullptr;
}

bool hasPipeline(uint32_t kind)
{
    if (!gpRegistry)
        return false;
    for (const Pipeline& pipeline : *gpRegistry)
        if (pipeline.mKind == kind)
            return true;
    return false;
}

namespace {

DamageRecord* dispatchKind(uint32_t kind, DamageRecord& record)
{
    // Only the target is required; a record whose source is gone still runs, and just the source's
    // messages drop out.
    if (!resolveHandle(record.mTarget))
        return nullptr;
    if (!gpRegistry)
        return &record;
    for (Pipeline& pipeline : *gpRegistry) {
        if (pipeline.mKind != kind)
            continue;
        for (PipelineStage* stage : pipeline.mStages)
            stage->dispatch(record);
        break;
    }
    return &record;
}

} // namespace

DamageRecord* dispatchDamage(DamageRecord& record) { return dispatchKind(DamagePipeline::kDamageKind, record); }

DamageRecord* dispatchHeal(DamageRecord& record) { return dispatchKind(DamagePipeline::kHealKind, record); }

void prepareStage(DamageRecord& record)
{
    record.mResult[0] = record.mBaseAmount[0];
    record.mResult[1] = record.mBaseAmount[1];
    sendToActor(record.mSource, DamagePipeline::kMsgPreCalculateDamage, record);
    sendToActor(record.mTarget, DamagePipeline::kMsgPreCalculateDamage, record);
}

void resolveAmounts(const DamageRecord& record, float& laneA, float& laneB)
{
    // With a working amount of 100, bonus 10, power 0.2, powerA 0.3, both reductions 0.1 and flat
    // reduction 5, lane A gives 0.8 * (10 + 150) - 5 = 123. Lane B ignores the A modifiers: 0.9 *
    // (10 + 120) - 5 = 112.
    const float wA = (1.0f - record.mReduction - record.mReductionA) *
                         (record.mBonus + (1.0f + record.mPower + record.mPowerA) * record.mResult[0]) -
                     record.mFlatReduction;
    const float wB =
        (1.0f - record.mReduction) * (record.mBonus + (1.0f + record.mPower) * record.mResult[1]) - record.mFlatReduction;
    // The sign of the sum picks the branch for both lanes. Armour 50 and armorA 50 scale lane A by
    // 100/200 and lane B by 100/150; armour -20 and armorA -30 scale them by 1.5 and 1.2.
    const float total = record.mArmorA + record.mArmor;
    if (total > 0.0f) {
        laneA = wA * 100.0f / (100.0f + record.mArmorA + record.mArmor);
        laneB = wB * 100.0f / (100.0f + record.mArmor);
    } else if (total < 0.0f) {
        laneA = wA * (1.0f - total / 100.0f);
        laneB = wB * (1.0f - record.mArmor / 100.0f);
    } else {
        laneA = wA;
        laneB = wB;
    }
}

void resolveStage(DamageRecord& record)
{
    float laneA = 0.0f;
    float laneB = 0.0f;
    resolveAmounts(record, laneA, laneB);
    const Component* victim = resolveHandle(record.mTarget);
    if (victim && (getWorldFlags(victim) & DamagePipeline::kActorFlagInvulnerable)) {
        laneA = 0.0f;
        laneB = 0.0f;
    }
    // A flat reduction larger than the hit makes a lane negative, which would heal if subtracted
    // later. Clamping comes before the messages, so handlers see the final amounts.
    record.mResult[0] = laneA > 0.0f ? laneA : 0.0f;
    record.mResult[1] = laneB > 0.0f ? laneB : 0.0f;
    sendToActor(record.mSource, DamagePipeline::kMsgPostCalculateDamage, record);
    sendToActor(record.mTarget, DamagePipeline::kMsgPostCalculateDamage, record);
}

void applyStage(DamageRecord& record)
{
    const bool simulatingClient = isNetworkedNonHost() && isClient() && record.mbSimulated;
    if (!isServer() && !simulatingClient)
        return;
    // The victim hears of the hit first, so the attacker's handlers see the record as the victim's
    // left it.
    sendToActor(record.mTarget, DamagePipeline::kMsgReceiveDamage, record);
    sendToActor(record.mSource, DamagePipeline::kMsgDealDamage, record);
}

void healStage(DamageRecord& record) { sendToActor(record.mTarget, DamagePipeline::kMsgReceiveHeal, record); }

} // namespace Kiv::Gameplay
