// The taunt and the heckle. The taunt marks the enemies around the hero;
// the hero's next qualifying hit on a marked enemy (relayed by the taunt
// marker) deals the mark's bonus damage, stuns it and ends the mark. The
// heckle strengthens the hero's hits for a time and charges its special.
#include "Common/Behaviors/Tools/Tools.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/Tools/ToolCommon.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/ContentHelpers.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::Tools {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kCastAnimation = 0xcfbf3905;
constexpr uint32_t kExclusive = hashFnv1a("Buff_PlayingExclusiveAbility");
constexpr uint32_t kDoNotTarget = hashFnv1a("Buff_Marker_DoNotTarget");
constexpr uint32_t kTauntTriggered = hashFnv1a("Taunt_Payload_Triggered");
constexpr uint32_t kSpecialSlot = 0xd940d530; // "special"
// Shared by the cast effect and the effect on marked enemies, so the two keep the same tint.
constexpr float kTauntColour[3] = {0.4f, 0.5f, 1.0f};

// Taunt entry words.
constexpr uint32_t kTauntRadiusWord = 4;
// The only taunt word read by tool level, through levelWord. Radius, stun and duration go through
// tuningWord and are the same at every level.
constexpr uint32_t kTauntDamageWord = 9;
constexpr uint32_t kStunWord = 12;
constexpr uint32_t kTauntDurationWord = 13;
constexpr uint64_t kBonusHitFlags = 0x40000008;

// Heckle entries and words.
constexpr uint32_t kHeckleMarkerEntry = 0x83abffa6;
// Duration and factor are both read by heckle level. The per-stack and base words below live in
// entries of their own and take no level.
constexpr uint32_t kHeckleDurationWord = 13;
constexpr uint32_t kHeckleFactorWord = 17;
constexpr uint32_t kPerStackEntry = 0x4176be5a;
constexpr uint32_t kPerStackWord = 18;
constexpr uint32_t kBaseEntry = 0xd57496d1;
constexpr uint32_t kBaseWord = 16;
constexpr uint32_t kSpiceEntry = 0x5604e399;
constexpr uint32_t kSpice = hashFnv1a("Buff_Ooze_013_SpecialSpice");
// The bit 0x40000000 is also set in kBonusHitFlags, so this exclusion mask overlaps the flags on
// the taunt's bonus hit. Check both constants when changing either.
constexpr uint64_t kUnheckledFlags = 0x40000800;
constexpr float kChargePerTick = 0.05f;
constexpr int32_t kChargeIndex = 3;

// Shared by both casts. The animation sits in the second arm, so it plays only when the exclusive
// ability buff is absent; the rest of the cast runs either way.
void castAnimation(G::Timeline& list)
{
    G::Timeline exclusive;
    G::Timeline free;
    Steps::playAnimation(free, kCastAnimation, 0x2);
    Steps::branch(list, BuffStackCondition::create(kExclusive, 0, 0), exclusive, free);
}

// ---- taunt

void tauntQuery(G::BlockContextRef context, G::ActorQuery& query)
{
    // Either the timeline or its owner may be missing. The query is still filled in then, with its
    // circle around the world origin.
    G::TimelineContext* timeline = context.ability();
    G::CActor* owner = timeline ? timeline->getOwnerActor() : nullptr;
    query.setTeamRelations(false, true, false, owner);
    query.setCircle(owner ? owner->getPosition() : Kiv::Math::Vector3{0.0f, 0.0f, 0.0f},
                    tuningWord(TuningKey::kTaunt, kTauntRadiusWord));
    query.addExcludedBuff(kDoNotTarget, true);
}

// Runs as the callback behind the payload's first float parameter, so the caster's taunt level is
// looked up when the buff is applied. buildTauntPayload picks that number up as the bonus damage.
G::ValueWord tauntBonus(G::TimelineContext& context)
{
    return G::ValueWord::ofFloat(levelWord(TuningKey::kTaunt, kTauntDamageWord, toolLevel(context, Marker::kTaunt)));
}

// ---- heckle

int32_t heckleLevel(G::CActor* hero) { return markerStacks(hero, markerOfEntry(kHeckleMarkerEntry)); }

// A callback rather than a fixed number, because the level comes from marker stacks on the hero,
// which are not known while the ability is being built.
G::ValueWord heckleDuration(G::TimelineContext& context)
{
    return G::ValueWord::ofFloat(
        levelWord(TuningKey::kHeckle, kHeckleDurationWord, heckleLevel(context.getOwnerActor())));
}

// Evaluated for the hits the payload strengthens. It collects the level factor, the payload's
// stacks, the tuning words and the spice grade, and leaves the arithmetic to heckleBonus.
G::ValueWord heckleValue(G::EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    const int32_t level = heckleLevel(bearer);
    // The tuning word is a multiplier and the bonus needs only the part above one: a word of 1.5
    // gives 0.5. A level outside 1 to 3 never reaches the table and yields -1.0, the same as a
    // word of 0 would.
    const float factor = level >= 1 && level <= 3 ? levelWord(TuningKey::kHeckle, kHeckleFactorWord, level) - 1.0f
                                                  : -1.0f;
    const G::CBuff* buff = context.getOwnerBuff();
    // With no owning buff the stacks count as zero, which drops the per-stack term and keeps the
    // others.
    const float stacks = buff ? static_cast<float>(buff->getStackCount()) : 0.0f;
    return G::ValueWord::ofFloat(heckleBonus(factor, stacks, tuningWord(kPerStackEntry, kPerStackWord),
                                             tuningWord(kBaseEntry, kBaseWord),
                                             Tuning::floatByGrade(context, kSpiceEntry, kSpice)));
}

// Gives the start, loop and end effects the same joint and follow setting, so they stay in one
// place on the hero as one replaces the next.
G::PfxParams heckleEffect(const char* path)
{
    G::PfxParams effect;
    effect.setPath(path);
    effect.setJoint("Chest");
    effect.setFollow(true);
    return effect;
}

G::SoundParams sound(const char* event)
{
    G::SoundParams record;
    record.setFMODEventPath(event);
    return record;
}

} // namespace

// Plain arithmetic with no game state. Spice scales only the base, and the base still counts when
// spice is zero. With factor 0.5, two stacks at 0.1, base 0.2 and spice 0.5, the result is (0.2 +
// 0.5) + (0.1 + 0.2) = 1.0.
float heckleBonus(float factor, float stacks, float perStack, float base, float spice)
{
    return (perStack * stacks + factor) + (spice * base + base);
}

// Lays out the cast in order: lock, sound and effect, a 0.2 wait, then search, mark and unlock.
// The damage and stun are not dealt here; they belong to the payload buff and wait for its trigger
// event.
void buildTaunt(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::lockAbilities(list, true);
    appendNotifyAbilityUsed(list);
    castAnimation(list);
    Steps::sound3D(list, "event:/Combat/VONNELS/YUSKI/Combat_Vonnel_Taunt_Cast_01");
    G::PfxParams effect;
    effect.setPath("build://Effects/Characters/Vonnels/Tools/Taunt/Taunt.pfx");
    effect.setJoint("Head");
    effect.setColorFloat(kTauntColour[0], kTauntColour[1], kTauntColour[2]);
    effect.setDuration(0.3f).setKillAtEnd(false);
    Steps::playPfx(list, effect);
    Steps::wait(list, 0.2f);
    // Unlike the shuriken's search, this one sets no maximum count and no sort point, since the
    // mark is meant for the enemies around the hero rather than the nearest one.
    G::SelectActorsParams select;
    select.setCircleFilter(&tauntQuery, 0);
    Steps::add(list, G::AB_SelectActorsFromFilter::kHash, &select);
    // Duration and stacks are fixed while building, but the float parameter is a callback and
    // follows the caster's level. The target is the selection, so this step depends on the search
    // just before it.
    G::ApplyBuffParams payload(hashFnv1a("Buff_Ability_Common_004_Taunt_Payload"));
    payload.mDuration = G::makeFloatValue(tuningWord(TuningKey::kTaunt, kTauntDurationWord));
    payload.mDurationScale = G::makeFloatValue(1.0f);
    payload.mStacks = G::makeIntValue(1);
    payload.mTarget = G::kTargetsSelection;
    payload.mFloatParam1.setCallback(&tauntBonus);
    Steps::add(list, hashFnv1a("AB_ApplyBuff"), &payload);
    // Must stay after the buff step, which reads the selection. Clearing it keeps the marked
    // enemies from being picked up by a later step that works on selected actors.
    Steps::add(list, hashFnv1a("AB_ClearSelection"), nullptr);
    Steps::lockAbilities(list, false);
}

// Gives the mark two operations: a sound and effect for as long as it is active, and a one-time
// reaction to the triggered event.
void buildTauntPayload(G::CBuff* buff)
{
    if (!buff)
        return;
    G::BuildingBlockList held;
    G::SoundParams debuff = sound("event:/Combat/VONNELS/YUSKI/Combat_Vonnel_Taunt_Debuff_01");
    Steps::block(held, PresentationKind::kBuffSound3D, &debuff);
    G::PfxParams taunted;
    taunted.setPath("build://Effects/Characters/Vonnels/Tools/Taunt/Taunted.pfx");
    taunted.setJoint("Head");
    taunted.setColorFloat(kTauntColour[0], kTauntColour[1], kTauntColour[2]);
    taunted.setKillAtEnd(false);
    Steps::pfx(held, taunted);
    // The blocks are moved into the operation, so held is spent afterwards and the next trigger
    // needs a list of its own. If no operation comes back, the blocks are simply dropped.
    if (G::BuffScript* operation = Steps::operation(buff, G::WhileActiveTrigger()))
        operation->addBlocks(std::move(held));

    G::BuildingBlockList triggered;
    // The bearer has to be selected first, because both the damage and the stun below act on the
    // selection.
    Steps::block(triggered, hashFnv1a("BB_SelectBearer"), nullptr);
    DealDamageParams bonus;
    bonus.init();
    // The bonus is fixed when the mark is made.
    bonus.setAmount(G::makeFloatValue(Steps::firstFloatOverride(buff)));
    bonus.setDamageFlags(kBonusHitFlags);
    bonus.mPerSelection = 1;
    Steps::block(triggered, hashFnv1a("BB_DealDamage"), &bonus);
    G::ApplyBuffParams stun(hashFnv1a("Buff_PlayerFacing_Stun"));
    stun.mDuration = G::makeFloatValue(tuningWord(TuningKey::kTaunt, kStunWord));
    stun.mDurationScale = G::makeFloatValue(1.0f);
    stun.mStacks = G::makeIntValue(1);
    stun.mTarget = G::kTargetsSelection;
    Steps::block(triggered, G::BB_ApplyBuff::kHash, &stun);
    // Comes last so that damage and stun are issued before the mark goes. Ending the buff here
    // means one mark pays out for a single hit.
    Steps::block(triggered, hashFnv1a("BB_CancelThisBuff"), nullptr);
    // The link to the sender is the hashed event name alone; renaming it on one side leaves marks
    // that never trigger.
    if (G::BuffScript* operation = Steps::operation(buff, G::CustomEventTrigger::fromHash(kTauntTriggered)))
        operation->addBlocks(std::move(triggered));
    Steps::expandOnReapply(buff);
}

// Needs no search: the payload goes on the hero itself. Its length comes from heckleDuration, so a
// change in heckle level counts from the next cast.
void buildHeckle(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::lockAbilities(list, true);
    castAnimation(list);
    Steps::sound3D(list, "event:/Combat/Abilities/Abilities_Player/Abi_Player_Ulvey_Dorsk/Abi_Plr_UD_Tool_Taunt_Play");
    appendNotifyAbilityUsed(list);
    G::ApplyBuffParams payload(hashFnv1a("Buff_Ability_Common_005_Heckle_Payload"));
    payload.mDuration.setCallback(&heckleDuration);
    payload.mDurationScale = G::makeFloatValue(1.0f);
    payload.mStacks = G::makeIntValue(1);
    payload.mTarget = G::kTargetsOwner;
    Steps::add(list, hashFnv1a("AB_ApplyBuff"), &payload);
    Steps::lockAbilities(list, false);
}

// Covers the buff's whole life: a looping sound and start effect on apply, a loop effect while
// active, stronger hits and special charge throughout, and a stop sound with an end effect when it
// finishes.
void buildHecklePayload(G::CBuff* buff)
{
    if (!buff)
        return;
    G::BuildingBlockList start;
    G::SoundParams loop = sound("event:/Combat/Abilities/Abilities_Player/Abi_Player_Ulvey_Dorsk/Abi_Plr_UD_Tool_Taunt_Lp");
    Steps::block(start, PresentationKind::kBuffSound3D, &loop);
    Steps::pfx(start, heckleEffect("build://Effects/Characters/Vonnels/Tools/Heckle/Heckle_Start.pfx"));
    if (G::BuffScript* operation = Steps::operation(buff, G::OnApplyTrigger()))
        operation->addBlocks(std::move(start));

    G::BuildingBlockList held;
    Steps::pfx(held, heckleEffect("build://Effects/Characters/Vonnels/Tools/Heckle/Heckle_Loop.pfx"));
    if (G::BuffScript* operation = Steps::operation(buff, G::WhileActiveTrigger()))
        operation->addBlocks(std::move(held));

    // Limits the change to hits where the bearer is the attacker, so damage the hero takes is not
    // altered. The value is a callback and therefore follows the current stacks and level.
    G::PreDamageTrigger strengthen;
    strengthen.mFilter.mbAttackerIsBearer = 1;
    strengthen.mFilter.mExcludedFlags = kUnheckledFlags;
    ModifyValueParams bonus;
    bonus.clear();
    bonus.mOperation = 2;
    bonus.mValue.setCallback(&heckleValue);
    Steps::block(Steps::operation(buff, strengthen), hashFnv1a("BB_ModifyDamageInstance"), &bonus);

    // The timer fires at once and then every 0.1, adding 0.05 each time: ten ticks give 0.5
    // charge. Changing the interval without kChargePerTick changes the charging rate.
    G::ModifyAbilityChargeParams charge;
    charge.setAbility(kSpecialSlot);
    charge.setAdd(kChargePerTick);
    charge.setGainedSlot(kChargeIndex);
    Steps::block(Steps::operation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(0.1f), G::kTimerFireAtStart)),
                 hashFnv1a("BB_ModifyAbilityCharge"), &charge);
    Steps::expandOnReapply(buff);

    // The counterpart of the start list. The loop sound begun on apply has its stop event here, so
    // the two should be changed together.
    G::BuildingBlockList end;
    G::SoundParams stop = sound("event:/Combat/Abilities/Abilities_Player/Abi_Player_Ulvey_Dorsk/Abi_Plr_UD_Tool_Taunt_Stop");
    Steps::block(end, PresentationKind::kBuffSound3D, &stop);
    Steps::pfx(end, heckleEffect("build://Effects/Characters/Vonnels/Tools/Heckle/Heckle_End.pfx"));
    if (G::BuffScript* operation = Steps::operation(buff, G::OnEndTrigger()))
        operation->addBlocks(std::move(end));
}

} // namespace Kiv::Solvane::Tools
