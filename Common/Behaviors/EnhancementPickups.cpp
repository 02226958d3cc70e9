// Enhancement pickups' buffs: lockouts, the spawn lock, the tiered stat
// enhancements and the markers, linked in their table's order.
#include "Common/Behaviors/EnhancementPickups.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicCallbacks.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/FlyoutText.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <span>
#include <vector>

namespace Kiv::Solvane::EnhancementPickups {

namespace G = Kiv::Gameplay;
using namespace HeroCore::Build;
using Kiv::Base::hashFnv1a;

namespace {

constexpr const char* kDamageBoost = "Buff_Enhancement_DamageBoost";
constexpr const char* kMoveSpeedBoost = "Buff_Enhancement_MovespeedBoost";
constexpr const char* kDamageBoostTiers = "*Enhancement_DamageBoost*";

// The lockouts: a reapplication keeps the longer time (or no end).
void buildLockout(G::CBuff* buff)
{
    // No parameters go with the block, so the time to compare comes from the reapplication itself;
    // a null buff is left without a handler.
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

// One row per tiered enhancement. The record key is what the tier lookup uses; the record name is
// only passed on by tierRecords().
struct Tiered {
    const char* mpName;
    const char* mpRecordName; // null where only the key is known
    uint32_t mRecordKey;
    uint8_t mAttribute;
    uint32_t mSlot;
};
// The row order matters: the buff table names these rows by index, 0 for damage and 1 for move
// speed, so a reordering here must be repeated there.
constexpr Tiered kTiered[2] = {
    {kDamageBoost, kDamageBoostTiers, hashFnv1a(kDamageBoostTiers), kDamageBonusAttribute, kDamageBonusSlot},
    {kMoveSpeedBoost, nullptr, kMoveSpeedTiersKey, kMoveSpeedAttribute, kMoveSpeedSlot},
};

// The thunk takes a builder whose only argument is the buff, so the row is bound at compile time
// through the index.
template <uint32_t Index>
void buildTieredFromRecord(G::CBuff* buff)
{
    const Tiered& tiered = kTiered[Index];
    float tiers[3];
    readTiers(tiered.mRecordKey, tiers);
    // The buff's own name hash goes along because the handler tests how many stacks of this same
    // buff its bearer has.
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

// ---- the pickup logics

constexpr const char* kTextLockout = "Buff_Enhancement_TextLockout";
// These names are hashed wherever they are applied or tested, so they must stay spelled as in the
// buff table above; a mismatch would still compile.
constexpr const char* kPickupLockout = "Buff_Enhancement_PickupLockout";
constexpr const char* kSpawnLock = "Buff_Pickup_SpawnLock";

// Creates the block by its name's hash and appends it through a one-element list. When the
// registry returns null, nothing is appended and the rest of the logic is still built.
void appendLevel(G::BuildingBlockList& list, const char* name, const void* params)
{
    if (G::LevelLogicBlock* block = G::LevelLogicBlockRegistry::create(hashFnv1a(name), name, params)) {
        G::BuildingBlockList one;
        one.append(block);
        list.appendList(one);
    }
}

// Takes both branches by value and moves them into the parameters, so a caller can hand over a
// finished list with std::move. An empty list makes that branch do nothing.
void appendIf(G::BuildingBlockList& list, G::BlockCondition* condition, G::BuildingBlockList then,
              G::BuildingBlockList otherwise)
{
    G::IfParams branch;
    branch.mpCondition = condition;
    branch.mThen = std::move(then);
    branch.mElse = std::move(otherwise);
    appendLevel(list, "LB_If", &branch);
}

// At least one stack, on the toucher or (second) on the pickup.
G::BlockCondition* carries(const char* buff, bool second = false)
{
    // The last argument picks the direction of the test: 0 means at least this many stacks, 1
    // means fewer, as exactStacks() uses it.
    BuffStackCondition* condition = BuffStackCondition::create(hashFnv1a(buff), 1, 0);
    if (condition)
        condition->mbSecondActor = second ? 1 : 0;
    return condition;
}

// The blocks that apply buffs work on the current selection, so this has to come before them in a
// list.
void selectToucher(G::BuildingBlockList& list)
{
    G::ActorOfInterestParams first;
    first.mWhich = 0;
    appendLevel(list, "LB_SelectActorOfInterest", &first);
}

void applyToSelection(G::BuildingBlockList& list, const char* buff, float duration)
{
    G::ApplyBuffParams apply(hashFnv1a(buff));
    apply.mDuration = G::makeFloatValue(duration);
    apply.mDurationScale = G::makeFloatValue(1.0f);
    // One stack per application is what moves a hero up a single tier with each pickup.
    apply.mStacks = G::makeIntValue(1);
    apply.mTarget = 1;
    appendLevel(list, "LB_ApplyBuff", &apply);
}

void showText(G::BuildingBlockList& list, int8_t kind, int32_t value)
{
    G::FlyoutTextParams text;
    text.setKind(kind).setLocalPlayerOnly();
    text.mAmount = value;
    appendLevel(list, "LB_ShowFlyoutText", &text);
}

// The refusal: its text unless one was shown within the text lockout, which
// starts again either way.
G::BuildingBlockList refusal(int8_t kind)
{
    G::BuildingBlockList list;
    selectToucher(list);
    G::BuildingBlockList text;
    showText(text, kind, 0);
    // The test must come before the lockout is applied below, or the refusal would find its own
    // lockout and never show text. With 0.3 seconds, touches at 0, 0.2 and 0.4 seconds show text
    // only at the first: the second renews the lockout to 0.5, which still covers the third.
    appendIf(list, carries(kTextLockout), G::BuildingBlockList(), std::move(text));
    applyToSelection(list, kTextLockout, kTextLockoutSeconds);
    return list;
}

// Builds the accepting branch. The enhancement is applied before the stacks are tested, so the
// text reports the new tier and not the one the hero came with.
G::BuildingBlockList take(const char* enhancement, int8_t kind)
{
    G::BuildingBlockList list;
    appendLevel(list, "LB_Pickup", nullptr);
    selectToucher(list);
    applyToSelection(list, kPickupLockout, -1.0f);
    applyToSelection(list, enhancement, -1.0f);
    // The exact tests exclude one another, so one text at most is shown: a hero who had one stack
    // now has two, and only the pass for tier 2 matches.
    for (int32_t tier = 1; tier <= 3; ++tier) {
        G::BuildingBlockList text;
        showText(text, kind, tier);
        appendIf(list, exactStacks(hashFnv1a(enhancement), tier), std::move(text), G::BuildingBlockList());
    }
    appendLevel(list, "LB_ClearSelection", nullptr);
    return list;
}

template <uint32_t Index>
void buildPickupLogic(G::CLevelLogic* logic);

struct PickupKind {
    const char* mpLogic;
    const char* mpEnhancement;
    int8_t mTextKind;
};
// The text kinds start at 2 because 0 and 1 are the refusals' kinds. The logic table below refers
// to these rows by index.
constexpr PickupKind kPickups[5] = {
    {"TriggerEvent_Pickup_SurgeDamage", "Buff_Enhancement_SurgeDamage", 10},
    {"Enhancement_DamageBoost_T1_OnPickup", kDamageBoost, 2},
    {"Enhancement_MovespeedBoost_T1_OnPickup", kMoveSpeedBoost, 3},
    {"Enhancement_DamageBlockChance_T1_OnPickup", "Buff_Enhancement_DamageBlockChance", 4},
    {"TriggerEvent_Pickup_SpecialExtractHealth", "Buff_Enhancement_SpecialExtractHealth", 6},
};

template <uint32_t Index>
void buildPickupLogic(G::CLevelLogic* logic)
{
    enhancementPickupLogic(logic, kPickups[Index].mpEnhancement, kPickups[Index].mTextKind);
}

// The name's index and the template's index must agree in each row; otherwise a pickup's logic
// would be linked under another pickup's name and grant the wrong enhancement.
G::DefinitionListNode gLogics[] = {
    {kPickups[0].mpLogic, &levelLogicThunk<&buildPickupLogic<0>>, nullptr},
    {kPickups[1].mpLogic, &levelLogicThunk<&buildPickupLogic<1>>, nullptr},
    {kPickups[2].mpLogic, &levelLogicThunk<&buildPickupLogic<2>>, nullptr},
    {kPickups[3].mpLogic, &levelLogicThunk<&buildPickupLogic<3>>, nullptr},
    {kPickups[4].mpLogic, &levelLogicThunk<&buildPickupLogic<4>>, nullptr},
};

bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
// Links the definitions during static initialization. It stands after the tables and the flag
// because objects in one source file are initialized in the order they are defined.
const Linker gLinker;

} // namespace

G::BlockCondition* exactStacks(uint32_t buff, int32_t stacks)
{
    // Zero and negative counts both mean that the buff is absent, which a single test can express.
    if (stacks <= 0) // fewer than one
        return BuffStackCondition::create(buff, 1, 1);
    // Not fewer than n, and not n + 1 or more.
    BuffStackCondition* fewer = BuffStackCondition::create(buff, stacks, 1);
    BuffStackCondition* more = BuffStackCondition::create(buff, stacks + 1, 0);
    if (!fewer || !more)
        return nullptr;
    // For two stacks, the first condition holds below 2 and the second from 3 up; neither holds
    // only at exactly 2.
    return make<G::NoneOfCondition>(std::initializer_list<G::BlockCondition*>{fewer, more});
}

std::vector<TierRecord> tierRecords()
{
    std::vector<TierRecord> out;
    for (const Tiered& tiered : kTiered)
        out.push_back({tiered.mpName, tiered.mpRecordName, tiered.mRecordKey});
    return out;
}

void readTiers(uint32_t key, float (&tiers)[3])
{
    const G::DefinitionPools* pools = G::getDefinitionPools();
    // Missing pools are treated like a missing record. The size asked for is 12 bytes, three
    // floats at offsets 0, 4 and 8.
    const DesignRecord record(pools ? pools->find(0, key, nullptr) : nullptr, 3 * sizeof(float));
    if (!record.isValid())
        KIV_LOG(Kiv::Base::kLogWarning, "[Enhancements] No tier record %08x", static_cast<unsigned>(key));
    // Runs after the warning too, so the caller's array is filled in either case.
    for (uint32_t i = 0; i < 3; ++i)
        tiers[i] = record.readF32(i * uint32_t(sizeof(float)));
}

void buildTiered(G::CBuff* buff, uint32_t self, const float (&tiers)[3], uint8_t attribute, uint32_t slot)
{
    if (!buff)
        return;
    G::WhileActiveTrigger trigger;
    // The stack tests below choose the tier, so they have to run again when a reapplication
    // changes the count; without the restart a hero going from one stack to two would stay on tier
    // 1.
    trigger.setRestartOnChange();
    G::BuffScript* script = handler(buff, trigger);
    // Adds one conditional block per tier. With two stacks only tiers[1] is put on the slot, not
    // the sum of tiers[0] and tiers[1].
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

void enhancementPickupLogic(G::CLevelLogic* logic, const char* enhancement, int8_t textKind)
{
    if (!logic || !enhancement)
        return;
    // This tests for at least three stacks, not exactly three, so a higher count is refused as
    // well.
    BuffStackCondition* atMaximum = BuffStackCondition::create(hashFnv1a(enhancement), 3, 0);
    // The branches are built from the inside out, since each list is moved into the one around it.
    // At run time the order is reversed: spawn lock, pickup lockout, maximum, then the taking. A
    // hero who is both locked out and at three stacks therefore gets the lockout text.
    G::BuildingBlockList free;
    appendIf(free, atMaximum, refusal(kTextAtMaximum), take(enhancement, textKind));
    G::BuildingBlockList available;
    appendIf(available, carries(kPickupLockout), refusal(kTextLockedOut), std::move(free));
    G::BuildingBlockList touched;
    // The spawn lock is looked for on the pickup, the second actor. The empty branch means such a
    // touch shows no text and starts no lockout.
    appendIf(touched, carries(kSpawnLock, true), G::BuildingBlockList(), std::move(available));
    if (auto* callback = G::createCallback<LevelLogicCallback_Pickup>(logic))
        callback->mBlocks.appendList(touched);
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    // The static linker and outside callers can both get here, so the flag lets only the first
    // call link the tables.
    gbLinked = true;
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    Kiv::Solvane::linkDefinitions(std::span<G::DefinitionListNode>(gLogics));
}

} // namespace Kiv::Solvane::EnhancementPickups
