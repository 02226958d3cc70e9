// Eliteness: the buff that holds an enemy's level and swaps its level buff
// on promotion or demotion, and the three level buffs with their plaque,
// palette, defeat statistic and ability gating.
#include "Common/Behaviors/ActorScaling/ActorScaling.h"
#include "Common/Behaviors/ActorScaling/ScalingBlocks.h"

#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RunFilters.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/Helpers/EnemyScaling.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/FlyoutText.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"

namespace Kiv::Solvane::ActorScaling {

namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::ApplyBuffParams;
using Kiv::Gameplay::BuildingBlockList;
using Kiv::Gameplay::CBuff;
using Kiv::Gameplay::EvalContext;
using Kiv::Gameplay::makeIntValue;
using Kiv::Gameplay::ValueWord;

// The index is the eliteness and also the column given to buildLevel, so the order matters:
// eliteBuffHash picks by it, and buildLevel uses it to leave out its own buff when cancelling.
constexpr const char* kLevelBuffs[3] = {"Buff_ActorScaling_NonElite", "Buff_ActorScaling_Elite1",
                                        "Buff_ActorScaling_Elite2"};

ValueWord eliteBuffNameWord(EvalContext& context) { return ValueWord{eliteBuffName(context), 0}; }
// Reads the eliteness from the owner buff's first integer when the block runs; without an owner
// buff it answers 0, the same fallback eliteBuffName uses, so name and value agree.
ValueWord elitenessWord(EvalContext& context)
{
    CBuff* buff = context.getOwnerBuff();
    return ValueWord::ofInt(buff ? buff->getIntParam1() : 0);
}

// "BB_ApplyBuff" of the level buff named by the eliteness when it runs,
// with that eliteness and the profile key.
void appendApplyLevelBuff(BuildingBlockList& list, int32_t profileKey)
{
    ApplyBuffParams apply;
    apply.mTarget = Kiv::Gameplay::kTargetsOwner;
    // Name and eliteness are callbacks because both can change after the list is built. The
    // profile key is a constant captured at build time.
    apply.mBuff.setCallback(&eliteBuffNameWord);
    apply.mIntParam1.setCallback(&elitenessWord);
    apply.mIntParam3 = makeIntValue(profileKey);
    Blocks::append(list, "BB_ApplyBuff", &apply);
}

// Builds one operation for a promote or demote request. The callback runs first and moves the
// eliteness; the condition then tests the changed flag, and only on a change are the old level
// buffs cancelled, the new one applied and the event raised.
void appendSwap(CBuff* buff, uint32_t request, void (*change)(EvalContext&), const char* event, int32_t profileKey)
{
    Kiv::Gameplay::BuffScript* operation = buff->appendOperation();
    if (!operation)
        return;
    operation->addTrigger(Kiv::Gameplay::CustomEventTrigger::fromHash(request));
    Kiv::Gameplay::CallbackBlockParams callback;
    callback.mpfnCallback = change;
    Blocks::append(operation, "BB_Callback", &callback);
    BuildingBlockList then;
    // Cancels all three levels, since the list is fixed at build time and cannot know which one
    // will be held. The apply must come after this loop, or the new level buff would be cancelled
    // as well.
    for (const char* level : kLevelBuffs) {
        Kiv::Gameplay::CancelBuffParams cancel = Blocks::cancelOnBearer(level);
        Blocks::append(then, "BB_CancelBuff", &cancel);
    }
    // The new level buff sees the changed eliteness, as its name does.
    appendApplyLevelBuff(then, profileKey);
    // Raised after the apply because the elite level buffs themselves listen for "OnPromote";
    // raised earlier, the event would precede the buff meant to answer it.
    Kiv::Gameplay::CustomBuffEventParams raise;
    raise.mEvent = hashFnv1a(event);
    raise.mTarget = Kiv::Gameplay::kTargetsOwner;
    Blocks::append(then, "BB_CustomBuffEvent", &raise);
    auto* changed = Blocks::makeCondition<Blocks::FunctionCondition>();
    if (changed)
        changed->mpfnBuff = &elitenessChanged;
    BuildingBlockList list;
    // The else branch is empty, so a request that moves nothing, such as a promotion at eliteness
    // 2, leaves the current level buff in place.
    Blocks::appendIf(list, changed, std::move(then), BuildingBlockList());
    operation->addBlocks(std::move(list));
}

// Resolves the profile's family name to its number by looking up the name's hash in the definition
// pools. Each failure gives 0, which paletteValue treats as its default family.
int32_t familyOf(const DesignRecord& profile)
{
    const char* name = profile.readText(ProfileLayout::kFamilyName);
    // Key 0 stands for a missing or empty name and skips the pool lookup.
    const uint32_t key = name && *name ? hashFnv1a(name) : 0;
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const void* data = pools && key ? pools->find(0, key, nullptr) : nullptr;
    if (!data) {
        // An invalid profile stays silent here; the warning is for a profile that exists but whose
        // family cannot be found.
        if (profile.isValid())
            KIV_LOG(Kiv::Base::kLogWarning, "[ActorScaling] No family record '%s'", name ? name : "");
        return 0;
    }
    return DesignRecord(data, kFamilyRecordSize).readI32(kFamilyNumber);
}

// False for a null bearer or one without an ability set, so the rows gated on that ability are
// left out of the plan.
bool holdsAbility(Kiv::Gameplay::CActor* bearer, uint32_t key)
{
    auto* set = bearer ? Kiv::Gameplay::findChild<Kiv::Gameplay::CAbilitySet>(bearer) : nullptr;
    return set && set->findAbility(key);
}

// Evaluates the gating plan while the buff is being built and freezes the outcome into apply and
// cancel blocks. The abilities are therefore those the bearer holds at build time, not at the
// moment the trigger fires.
void appendAbilityGating(CBuff* buff, int32_t eliteness, const DesignRecord& profile)
{
    Kiv::Gameplay::BuffScript* operation = buff->appendOperation();
    if (!operation)
        return;
    operation->addTrigger(Kiv::Gameplay::OnApplyTrigger());
    GateInput input;
    // Thresholds are packed four-byte integers: index 0 is at offset 32 and index 9 at 68.
    for (uint32_t i = 0; i < 10; ++i)
        input.mThresholds[i] = profile.readI32(ProfileLayout::kThresholds + 4 * i);
    for (uint32_t i = 0; i < 5; ++i)
        input.mRequired[i] = profile.readBool(ProfileLayout::kRequiredFlags + i);
    Kiv::Gameplay::CActor* bearer = buff->getBearer();
    input.mbUltimate = holdsAbility(bearer, 0xe4fcfaa6);
    input.mbSpecialMelee = holdsAbility(bearer, 0xe763de0a);
    input.mbSpecialRanged = holdsAbility(bearer, 0x1394703d);
    GateBlock plan[15];
    const uint32_t count = gatingPlan(eliteness, input, plan);
    BuildingBlockList list;
    for (uint32_t i = 0; i < count; ++i) {
        if (plan[i].mbApply) {
            ApplyBuffParams apply(plan[i].mBuff);
            apply.mTarget = Kiv::Gameplay::kTargetsOwner;
            Blocks::append(list, "BB_ApplyBuff", &apply);
        } else {
            // A plan entry that does not apply is still a cancel, which removes a gating buff left
            // by the previous level. After a promotion past a threshold, this is what lifts the
            // disable.
            Kiv::Gameplay::CancelBuffParams cancel;
            cancel.mBuff = plan[i].mBuff;
            cancel.mMode = 1;
            cancel.mTarget = Kiv::Gameplay::kTargetsOwner;
            Blocks::append(list, "BB_CancelBuff", &cancel);
        }
    }
    // Appended after the whole plan, so the marker's apply block follows every gating block in the
    // list.
    ApplyBuffParams applied = Blocks::applyOnBearer("Buff_Marker_ActorScalingApplied");
    Blocks::append(list, "BB_ApplyBuff", &applied);
    operation->addBlocks(std::move(list));
}

void appendPalette(Kiv::Gameplay::BuildingBlockList& list, int32_t value)
{
    Kiv::Gameplay::ShaderParamParams palette("u_colorpalette", static_cast<float>(value));
    palette.setApplyToAll();
    Blocks::append(list, "BB_SetShaderParam", &palette);
}

// Shared body of the three level buffs. The column, fixed by the calling builder, selects palette,
// plaque, statistic and which buffs to cancel; the eliteness passed in the first integer drives
// only the gating. The third integer carries the profile key that appendApplyLevelBuff supplied.
void buildLevel(CBuff* buff, int32_t column)
{
    const int32_t eliteness = buff->getIntParam1();
    const DesignRecord profile = scalingProfile(buff->getIntParam3());
    const int32_t family = familyOf(profile);
    appendAbilityGating(buff, eliteness, profile);

    Kiv::Gameplay::CActor* bearer = buff->getBearer();
    const bool team1 = bearer && bearer->mTeam == 1;
    if (column == 0) {
        float health = 0.0f;
        float barrier = 0.0f;
        const int32_t kind = profile.readI32(ProfileLayout::kHealthKind);
        // Outside 0 to 78 the lookup is skipped and barrier stays 0, so the plaque choice below
        // rests on the team alone.
        if (kind >= 0 && kind <= 78)
            EnemyScaling::healthAndShield(kind, 0, health, barrier, team1);
        if (Kiv::Gameplay::BuffScript* apply = buff->appendOperation()) {
            apply->addTrigger(Kiv::Gameplay::OnApplyTrigger());
            BuildingBlockList list;
            BuildingBlockList otherwise;
            ApplyBuffParams plaque = Blocks::applyOnBearer("Buff_PlaqueController_StandardEnemy");
            Blocks::append(otherwise, "BB_ApplyBuff", &plaque);
            // The flag is computed at build time and the plaque sits in the else branch: barrier 0
            // off team 1 gives false and applies it, while a barrier of 50, or team 1, takes the
            // empty branch and applies nothing.
            Blocks::appendIf(list, PositiveValueCondition::makeFlag(barrier > 0.0f || team1), BuildingBlockList(),
                             std::move(otherwise));
            appendPalette(list, paletteValue(family, 0));
            for (int32_t other : {1, 2}) {
                Kiv::Gameplay::CancelBuffParams cancel = Blocks::cancelOnBearer(kLevelBuffs[other]);
                Blocks::append(list, "BB_CancelBuff", &cancel);
            }
            apply->addBlocks(std::move(list));
        }
        // Runs at the end of the buff and cancels the plaque without checking which branch was
        // taken on apply.
        if (Kiv::Gameplay::BuffScript* end = buff->appendOperation()) {
            end->addTrigger(Kiv::Gameplay::OnEndTrigger());
            Kiv::Gameplay::CancelBuffParams cancel = Blocks::cancelOnBearer("Buff_PlaqueController_StandardEnemy");
            Blocks::append(end, "BB_CancelBuff", &cancel);
        }
    } else {
        if (Kiv::Gameplay::BuffScript* icon = buff->appendOperation()) {
            icon->addTrigger(Kiv::Gameplay::OnApplyTrigger());
            Kiv::Gameplay::PlaqueIconParams plaque;
            plaque.clear();
            plaque.mpAtlas = "build://HudImages.atlas";
            plaque.mpIconName = column == 1 ? "plaque_elite1" : "plaque_elite2";
            Blocks::append(icon, "BB_SetPlaqueIcon", &plaque);
        }
        if (Kiv::Gameplay::BuffScript* apply = buff->appendOperation()) {
            apply->addTrigger(Kiv::Gameplay::OnApplyTrigger());
            BuildingBlockList list;
            appendPalette(list, paletteValue(family, column));
            // Skips its own column so that the buff does not cancel itself while applying: column
            // 1 cancels indices 0 and 2.
            for (int32_t other = 0; other < 3; ++other) {
                if (other == column)
                    continue;
                Kiv::Gameplay::CancelBuffParams cancel = Blocks::cancelOnBearer(kLevelBuffs[other]);
                Blocks::append(list, "BB_CancelBuff", &cancel);
            }
            apply->addBlocks(std::move(list));
        }
    }

    if (Kiv::Gameplay::BuffScript* death = buff->appendOperation()) {
        Kiv::Gameplay::DeathTrigger trigger;
        // Restricts the trigger to the bearer's own death; otherwise the deaths of other actors
        // could count too.
        trigger.mFilter.mbVictimIsBearer = 1;
        death->addTrigger(trigger);
        BuildingBlockList list;
        // The statistic block targets the selection, so the heroes must be selected before it.
        // Clearing afterwards keeps them from remaining selected for later blocks.
        Kiv::Gameplay::SelectActorsParams select;
        select.setCircleFilter(&Kiv::Solvane::ActorQueryPresets::allHeroes, 0);
        Blocks::append(list, "BB_SelectActorsFromFilter", &select);
        BuffStatParams stat;
        stat.mTargetKind = Kiv::Gameplay::kTargetsSelection;
        // Uses the column rather than the stored eliteness: columns 0, 1 and 2 give statistics
        // 193, 194 and 195.
        stat.mEntry.make(static_cast<uint32_t>(eliteStatistic(column)), 1, makeIntValue(0));
        stat.mEntry.setSecondSource(makeIntValue(1));
        Blocks::append(list, "BB_IncPlayerStat", &stat);
        Blocks::append(list, "BB_ClearSelection", nullptr);
        death->addBlocks(std::move(list));
    }

    // Column 0 needs no promotion feedback, because a promotion reaches at least 1 from the lowest
    // level, 0.
    if (column > 0) {
        if (Kiv::Gameplay::BuffScript* promoted = buff->appendOperation()) {
            promoted->addTrigger(Kiv::Gameplay::CustomEventTrigger("OnPromote"));
            Kiv::Gameplay::SoundParams sound;
            sound.setFMODEventPath("event:/DEBUG/BEEPS/DEBUG_EVENT");
            Blocks::append(promoted, "BB_Sound2D", &sound);
            Kiv::Gameplay::PfxParams effect;
            effect.setPath("build://Effects/UI/RewardClaimed/RewardClaimed.pfx")
                .setAttachOrigin()
                .setDuration(4.0f)
                .setRadius(2.0f)
                .setColorFloat(1.0f, 0.5f, 0.2f)
                .setFollow(false);
            Blocks::append(promoted, "BB_PlayPfx", &effect);
        }
    }
}

} // namespace

// Values outside 0 to 2 fall to the nearest level: -3 gives the common buff and 5 the champion.
// Must stay in step with eliteStatistic, which splits the range the same way.
uint32_t eliteBuffHash(int32_t eliteness)
{
    return hashFnv1a(eliteness > 1 ? kLevelBuffs[2] : eliteness == 1 ? kLevelBuffs[1] : kLevelBuffs[0]);
}

int32_t eliteStatistic(int32_t eliteness) { return eliteness > 1 ? 195 : eliteness == 1 ? 194 : 193; }

// Families 1, 3, 5 and 7 ignore the column and look the same at each level. The others add it to a
// base: family 4 at column 1 gives 11, and an unlisted family, including the 0 of a failed lookup,
// gives 7, 8 or 9.
int32_t paletteValue(int32_t family, int32_t column)
{
    switch (family) {
    case 1:
    case 3:
        return 9;
    case 4:
        return 10 + column;
    case 5:
        return 12;
    case 6:
        return 13 + column;
    case 7:
        return 15;
    default:
        return 7 + column;
    }
}

// At 2 or above nothing is written, not even the flag, so the caller's changed value survives a
// refused request. From 1 it moves to 2 and sets changed to 1.
bool promote(int32_t& eliteness, int32_t& changed)
{
    if (eliteness > 1)
        return false;
    ++eliteness;
    changed = 1;
    return true;
}

// Mirror of promote: refuses at 0 or below and leaves both arguments as they were.
bool demote(int32_t& eliteness, int32_t& changed)
{
    if (eliteness < 1)
        return false;
    --eliteness;
    changed = 1;
    return true;
}

// Walks the rows in order and writes a disable entry for each one present, followed by a required
// entry where the row names one. Ten rows, five of them with a required buff, give at most 10 + 5
// = 15 entries, exactly the size of out; a new row needs a larger array here and in
// appendAbilityGating.
uint32_t gatingPlan(int32_t e, const GateInput& in, GateBlock (&out)[15])
{
    struct Row {
        int32_t mThreshold; // index into the thresholds
        const char* mpDisable;
        int8_t mAbility;    // 0 none, 1 ultimate, 2 special melee, 3 special ranged
        const char* mpRequired;
        int8_t mRequiredFlag;
        int8_t mSecondThreshold; // -1: one threshold
    };
    // The dash-location and ally-group rows carry a second threshold, that of the targeted
    // variant, because one required buff covers both variants.
    static constexpr Row kRows[10] = {
        {0, "Buff_NPC_Disable_Ultimate", 1, "Buff_Director_AbilityControl_Ultimate_Required", 0, -1},
        {1, "Buff_NPC_Disable_DashTargeted", 0, nullptr, 0, -1},
        {2, "Buff_NPC_Disable_DashLocation", 0, "Buff_Director_AbilityControl_Dash_Required", 1, 1},
        {3, "Buff_NPC_Disable_AttackMelee", 0, nullptr, 0, -1},
        {4, "Buff_NPC_Disable_AttackRanged", 0, nullptr, 0, -1},
        {5, "Buff_NPC_Disable_SpecialMelee", 2, "Buff_Director_AbilityControl_Special_Melee_Required", 2, -1},
        {6, "Buff_NPC_Disable_SpecialRanged", 3, "Buff_Director_AbilityControl_Special_Ranged_Required", 3, -1},
        {7, "Buff_NPC_Disable_Defense", 0, nullptr, 0, -1},
        {9, "Buff_NPC_Disable_AllyTargeted", 0, nullptr, 0, -1},
        {8, "Buff_NPC_Disable_AllyGroup", 0, "Buff_Director_AbilityControl_Ally_Required", 4, 9},
    };
    uint32_t count = 0;
    for (const Row& row : kRows) {
        // Rows with ability 0 are present for every bearer. A gated row whose ability is not held
        // writes neither an apply nor a cancel.
        const bool present = row.mAbility == 0 || (row.mAbility == 1 && in.mbUltimate) ||
                             (row.mAbility == 2 && in.mbSpecialMelee) || (row.mAbility == 3 && in.mbSpecialRanged);
        if (!present)
            continue;
        // Below the threshold the disable is applied, from it upwards it is cancelled: with
        // threshold 2, eliteness 1 disables and eliteness 2 lifts it.
        out[count++] = {hashFnv1a(row.mpDisable), e < in.mThresholds[row.mThreshold]};
        if (!row.mpRequired)
            continue;
        // Either threshold is enough. With dash thresholds of 1 (targeted) and 2 (location),
        // eliteness 1 still disables the location dash, yet the dash required buff is applied if
        // flag 1 is set.
        bool allowed = e >= in.mThresholds[row.mThreshold];
        if (row.mSecondThreshold >= 0)
            allowed = allowed || e >= in.mThresholds[row.mSecondThreshold];
        out[count++] = {hashFnv1a(row.mpRequired), allowed && in.mRequired[row.mRequiredFlag]};
    }
    return count;
}

uint32_t eliteBuffName(EvalContext& context)
{
    CBuff* buff = context.getOwnerBuff();
    return eliteBuffHash(buff ? buff->getIntParam1() : 0);
}

// Works on copies of the buff's integers, the first being the eliteness and the second the changed
// flag, and writes them back only when promote succeeds. elitenessChanged later consumes the flag.
void promoteEliteness(EvalContext& context)
{
    CBuff* buff = context.getOwnerBuff();
    if (!buff)
        return;
    int32_t eliteness = buff->getIntParam1();
    int32_t changed = buff->getIntParam2();
    if (promote(eliteness, changed)) {
        buff->setIntParam1(eliteness);
        buff->setIntParam2(changed);
    }
}

void demoteEliteness(EvalContext& context)
{
    CBuff* buff = context.getOwnerBuff();
    if (!buff)
        return;
    int32_t eliteness = buff->getIntParam1();
    int32_t changed = buff->getIntParam2();
    if (demote(eliteness, changed)) {
        buff->setIntParam1(eliteness);
        buff->setIntParam2(changed);
    }
}

// Not a pure test: it clears the flag it finds, so a second evaluation for the same request
// answers false.
bool elitenessChanged(EvalContext& context)
{
    CBuff* buff = context.getOwnerBuff();
    if (!buff || buff->getIntParam2() != 1)
        return false;
    // Without this reset, a later refused request, such as a promotion at 2, would still find the
    // flag at 1 and swap the level buff for itself.
    buff->setIntParam2(0);
    return true;
}

// Sets up the holder buff: on apply it puts on the level buff matching its current eliteness, and
// afterwards the two request events swap it. The holder keeps the eliteness; each level buff
// receives a copy when applied.
void buildEliteness(CBuff* buff)
{
    // Read once here and built into all three operations, so changing the buff's third integer
    // later does not affect the level buffs they apply.
    const int32_t profileKey = buff->getIntParam3();
    if (Kiv::Gameplay::BuffScript* apply = buff->appendOperation()) {
        apply->addTrigger(Kiv::Gameplay::OnApplyTrigger());
        BuildingBlockList list;
        appendApplyLevelBuff(list, profileKey);
        apply->addBlocks(std::move(list));
    }
    appendSwap(buff, kElitePromoteRequest, &promoteEliteness, "OnPromote", profileKey);
    appendSwap(buff, kEliteDemoteRequest, &demoteEliteness, "OnDemote", profileKey);
}

// The column passed by each of these builders must match its buff's index in kLevelBuffs, or the
// buff would cancel itself on apply.
void buildNonElite(CBuff* buff) { buildLevel(buff, 0); }
void buildElite1(CBuff* buff) { buildLevel(buff, 1); }
void buildElite2(CBuff* buff) { buildLevel(buff, 2); }

} // namespace Kiv::Solvane::ActorScaling
