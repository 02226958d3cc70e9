// Enhancement pickups' buffs: lockouts, the spawn lock, the tiered stat
// enhancements and the markers, linked in their table's order.
#include "Common/Behaviors/EnhancementPickups.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <span>

namespace Kiv::Solvane::EnhancementPickups {

namespace G = Kiv::Gameplay;
using namespace HeroCore::Build;
using Kiv::Base::hashFnv1a;

namespace {

constexpr const char* kDamageBoost = "Buff_Enhancement_DamageBoost";
constexpr const char* kMoveSpeedBoost = "Buff_Enhancement_MovespeedBoost";

// The lockouts: a reapplication keeps the longer time (or no end).
void buildLockout(G::CBuff* buff)
{
    if (buff)
        add(handler(buff, G::OnReapplyTrigger()), "BB_ExpandDuration", nullptr);
}

void buildSpawnLock(G::CBuff* buff)
{
    if (!buff)
        return;
    G::SetDurationBlockParams oneSecond{kSpawnLockSeconds};
    add(handler(buff, G::OnApplyTrigger()), "BB_SetDuration", &oneSecond);
}

struct Tiered {
    const char* mpName;
    uint32_t mRecordKey;
    uint8_t mAttribute;
    uint32_t mSlot;
};
constexpr Tiered kTiered[2] = {
    {kDamageBoost, hashFnv1a("*Enhancement_DamageBoost*"), kDamageBonusAttribute, kDamageBonusSlot},
    {kMoveSpeedBoost, kMoveSpeedTiersKey, kMoveSpeedAttribute, kMoveSpeedSlot},
};

template <uint32_t Index>
void buildTieredFromRecord(G::CBuff* buff)
{
    const Tiered& tiered = kTiered[Index];
    float tiers[3];
    readTiers(tiered.mRecordKey, tiers);
    buildTiered(buff, hashFnv1a(tiered.mpName), tiers, tiered.mAttribute, tiered.mSlot);
}

// Presence is all a marker does.
void buildMarker(G::CBuff* buff)
{
    if (!buff)
        return;
    handler(buff, G::WhileActiveTrigger());
    handler(buff, G::WhileActiveTrigger());
}

G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_Enhancement_TextLockout", &buffThunk<&buildLockout>, nullptr},
    {"Buff_Enhancement_PickupLockout", &buffThunk<&buildLockout>, nullptr},
    {"Buff_Pickup_SpawnLock", &buffThunk<&buildSpawnLock>, nullptr},
    {kDamageBoost, &buffThunk<&buildTieredFromRecord<0>>, nullptr},
    {kMoveSpeedBoost, &buffThunk<&buildTieredFromRecord<1>>, nullptr},
    {"Buff_PickupFX_SurgeDamage", &buffThunk<&buildMarker>, nullptr},
    {"Buff_Enhancement_DamageBoost_T1_Effect", &buffThunk<&buildMarker>, nullptr},
    {"Buff_Enhancement_MovespeedBoost_T1_Effect", &buffThunk<&buildMarker>, nullptr},
    {"Buff_Enhancement_DamageBlockChance_T1_Effect", &buffThunk<&buildMarker>, nullptr},
    {"Buff_PickupFX_SpecialExtractHealth", &buffThunk<&buildMarker>, nullptr},
};

bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
const Linker gLinker;

} // namespace

G::BlockCondition* exactStacks(uint32_t buff, int32_t stacks)
{
    if (stacks <= 0) // fewer than one
        return BuffStackCondition::create(buff, 1, 1);
    // Not fewer than n, and not n + 1 or more.
    BuffStackCondition* fewer = BuffStackCondition::create(buff, stacks, 1);
    BuffStackCondition* more = BuffStackCondition::create(buff, stacks + 1, 0);
    if (!fewer || !more)
        return nullptr;
    return make<G::NoneOfCondition>(std::initializer_list<G::BlockCondition*>{fewer, more});
}

void readTiers(uint32_t key, float (&tiers)[3])
{
    const G::DefinitionPools* pools = G::getDefinitionPools();
    const DesignRecord record(pools ? pools->find(0, key, nullptr) : nullptr, 3 * sizeof(float));
    if (!record.isValid())
        KIV_LOG(Kiv::Base::kLogWarning, "[Enhancements] No tier record %08x", static_cast<unsigned>(key));
    for (uint32_t i = 0; i < 3; ++i)
        tiers[i] = record.readF32(i * uint32_t(sizeof(float)));
}

void buildTiered(G::CBuff* buff, uint32_t self, const float (&tiers)[3], uint8_t attribute, uint32_t slot)
{
    if (!buff)
        return;
    G::WhileActiveTrigger trigger;
    trigger.setRestartOnChange();
    G::BuffScript* script = handler(buff, trigger);
    for (int32_t tier = 1; tier <= 3; ++tier) {
        G::ModifyAttributeParams modify;
        modify.mTargets = kTargetBearer;
        modify.mMode = G::ModifyAttributeParams::kModeSlot;
        modify.mAttributeIndex = attribute;
        modify.mSlot = slot;
        modify.mValue = G::makeFloatValue(tiers[tier - 1]);
        if (script)
            script->addBlocks(ifBlock(exactStacks(self, tier), blocks("BB_ModifyAttribute", &modify),
                                      G::BuildingBlockList()));
    }
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    gbLinked = true;
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
}

} // namespace Kiv::Solvane::EnhancementPickups
