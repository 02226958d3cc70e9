// The artifacts: the elemental artifacts' tags, the marker artifacts other
// code tests for, and the artifacts with operations of their own.
#include "Common/Behaviors/Upgrades/ArtifactBuffs.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/Upgrades/ArtifactFrame.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/AbilityMarkers.h"
#include "Common/Helpers/Artifacts.h"
#include "Common/Helpers/PowerValues.h"
#include "Common/Helpers/RoomQueries.h"
#include "KivGameplay/Common/GameplayBehaviors/GameplayBehavior_Debugging.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Morthane.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace Kiv::Solvane::Artifacts {

namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// These hashes are made from the same names that gBuffs registers at the end, and the level and
// counter lookups find an artifact on a hero by them. A name changed in only one of the two places
// would make the lookups miss and read as level 0.
constexpr uint32_t kRustyBatteryBuff = hashFnv1a("Buff_PermaUpgrade_Artifact_019_RustyBattery");
constexpr uint32_t kQuellsynIdCardBuff = hashFnv1a("Buff_PermaUpgrade_Artifact_007_QuellsynIDCard");
constexpr uint32_t kUntunedGuitarBuff = hashFnv1a("Buff_PermaUpgrade_Artifact_014_UntunedGuitar");
constexpr uint32_t kBustedSnareBuff = hashFnv1a("Buff_PermaUpgrade_Artifact_017_BustedSnare");
constexpr uint32_t kDrumStickBuff = hashFnv1a("Buff_PermaUpgrade_Artifact_020_VelstrandDrumStick");
constexpr uint32_t kBlowtorchBuff = hashFnv1a("Buff_PermaUpgrade_Artifact_016_VintageBlowtorch");
constexpr uint32_t kUlveyPortraitBuff = hashFnv1a("Buff_PermaUpgrade_Artifact_022_UlveyPortrait");
constexpr uint32_t kGofuBuff = hashFnv1a("Buff_PermaUpgrade_Artifact_026_MysteriousGofu");
// The war staff's builder has a constant of the same name in its own namespace. That one is used
// to raise the statistic and this one to read it, so the two values have to stay equal.
constexpr uint32_t kStatWarStaffBossesBeaten = 140;
constexpr uint32_t kStatHardModeWinsThisRun = 266;
constexpr uint64_t kDodgedBit = 0x200;
// The actor tags the kill artifacts test.
constexpr uint32_t kTagDuvrik = 1;
constexpr uint32_t kTagChampion = 3;
constexpr uint32_t kTagElite = 4;

// One draw of the game's random source as a unit value: rand() x 2^-31.
double unitDraw() { return double(uint32_t(GameRandom::draw()) & 0x7fffffffu) / 2147483648.0; }

// Reads the counter out of the buff's variable store. A null buff, or one whose counter was never
// stored, gives 0, so a fresh artifact starts counting from there. The bytes are copied because
// the store hands back an untyped pointer.
int32_t counterOf(const G::CBuff* buff)
{
    const void* stored = buff ? const_cast<G::CBuff*>(buff)->mVariables.find(kBuffVar_Counter, false) : nullptr;
    int32_t value = 0;
    if (stored)
        std::memcpy(&value, stored, sizeof value);
    return value;
}

// The copy of the buff on a live selected actor with a buff set; null
// otherwise.
G::CBuff* selectedCopy(G::EvalContext& context, uint32_t index, uint32_t buffHash)
{
    // Any step may come up empty: the selected entry may not be a live actor, the actor may have
    // no buff set, and an id of 0 means the set does not hold this buff. All of them end in null,
    // which the callers skip.
    auto* actor = G::componentAs<G::CActor>(context.mSelection.actorAt(index));
    G::CBuffSet* set = actor ? G::findChild<G::CBuffSet>(actor) : nullptr;
    const uint64_t id = set ? set->getNetId(buffHash) : 0;
    return id ? set->findByNetId(id) : nullptr;
}

// The largest value of the selected actors' copies of the buff; 0 when
// none carries it.
template <class Read>
int32_t selectionMaximum(G::EvalContext& context, uint32_t buffHash, Read read)
{
    // The first copy's value is taken as it is and only later ones are compared with it. Starting
    // the comparison from 0 would turn counters of -5 and -3 into 0, where this gives -3.
    int32_t best = 0;
    bool found = false;
    for (uint32_t i = 0; i < context.mSelection.count(); ++i)
        if (G::CBuff* copy = selectedCopy(context, i, buffHash)) {
            const int32_t value = read(copy);
            best = found ? std::max(best, value) : value;
            found = true;
        }
    return best;
}

// Matches the Read parameter of selectionMaximum, as counterOf does, so the same walk can compare
// stack counts or counters.
int32_t stacksOfCopy(G::CBuff* buff) { return int32_t(buff->getStackCount()); }

// A statistic of the bearer's player info in the run set (context 0), as
// an integer; 0 without one.
int32_t runStatOfBearer(G::EvalContext& context, uint32_t stat)
{
    G::CActor* bearer = context.getBearer();
    const CPlayerInfo* info = bearer ? G::findChild<CPlayerInfo>(bearer) : nullptr;
    return info ? int32_t(info->mRunStats.getValue(stat, 0)) : 0;
}

} // namespace

bool victimHasTag1(G::EvalContext& context) { return ActorHelpers::definitionHasTag(context.mpFirstActor, kTagDuvrik); }

bool victimHasTag3Or4(G::EvalContext& context)
{
    // Either tag is enough, and the second is looked up only when the first is absent.
    return ActorHelpers::definitionHasTag(context.mpFirstActor, kTagChampion) ||
           ActorHelpers::definitionHasTag(context.mpFirstActor, kTagElite);
}

// Rolls against a chance that depends on how many copies of the card the bearer has. Level 1, and
// a level that reads as 0, use the base value; only higher levels go through levelValue. The roll
// is at least 0 and below 1, so a chance of 1 always passes, and a chance of 0 still passes on a
// draw of exactly 0. One number is taken from the random source on each call, whatever the
// outcome.
bool quellsynIdCardChance(G::EvalContext& context)
{
    const double roll = unitDraw();
    const ArtifactValues values = valuesOf(ArtifactSymbols::kQuellsynIdCard);
    float chance = values.mBase;
    const int32_t level = bearerLevel(context, kQuellsynIdCardBuff);
    if (level > 1)
        chance = levelValue(values, level);
    return roll <= double(chance);
}

// The same roll as quellsynIdCardChance, except that the level comes from ownLevel and not from a
// lookup of the buff's hash on the bearer.
bool quarreliteChance(G::EvalContext& context)
{
    const double roll = unitDraw();
    const ArtifactValues values = valuesOf(ArtifactSymbols::kQuarrelite);
    const int32_t level = ownLevel(context);
    return roll <= double(level > 1 ? levelValue(values, level) : values.mBase);
}

// Takes a draw of its own, separate from the chance roll that precedes it in the quarrelite's
// script.
bool coinFlip(G::EvalContext&) { return unitDraw() <= 0.5; }

G::ValueWord untunedGuitarNextCounter(G::EvalContext& context)
{
    // The counter is kept in whole hundredths. With a level value of 0.25 and a counter of 50 the
    // next counter is 75, which the payload turns into a bonus of 0.75 at 0.01 per stack. Anything
    // below a hundredth is cut off by the truncation.
    const float value = levelValue(valuesOf(ArtifactSymbols::kUntunedGuitar), ownLevel(context));
    const int64_t next = int64_t(counterOf(context.getOwnerBuff())) + DesignRows::truncToInt(value * 100.0f);
    // The sum is formed in 64 bits and clamped, so a counter near the 32-bit limit stays at the
    // limit and does not wrap to a negative count.
    return G::ValueWord::ofInt(int32_t(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX)));
}

// Guitars in a party do not add up: with counters of 30 and 50 everyone gets 50. The walk covers
// the current selection, so the calling script must have selected the party first.
G::ValueWord maxUntunedGuitarCounter(G::EvalContext& context)
{
    return G::ValueWord::ofInt(selectionMaximum(context, kUntunedGuitarBuff, &counterOf));
}

// The level of a snare is its stack count, and the best snare in the selection counts for
// everyone.
int32_t maxBustedSnareLevel(G::EvalContext& context)
{
    return selectionMaximum(context, kBustedSnareBuff, &stacksOfCopy);
}

G::ValueWord bustedSnareHeal(G::EvalContext& context)
{
    // With nothing selected the level is 0, so the result depends on selectParty having run
    // earlier in the same script.
    return G::ValueWord::ofFloat(levelValue(valuesOf(ArtifactSymbols::kBustedSnare), maxBustedSnareLevel(context)));
}

int32_t maxDrumStickLevel(G::EvalContext& context) { return selectionMaximum(context, kDrumStickBuff, &stacksOfCopy); }

G::ValueWord drumStickCurrency(G::EvalContext& context)
{
    // Currency is paid in whole units, so a level value of 12.9 pays 12.
    return G::ValueWord::ofInt(
        DesignRows::truncToInt(levelValue(valuesOf(ArtifactSymbols::kDrumStick), maxDrumStickLevel(context))));
}

void markDodged(Kiv::Gameplay::EvalContext& context)
{
    // The context exposes the record as read-only, hence the cast. The bit is added to the flags
    // already set, and without a damage record the call does nothing.
    if (auto* damage = static_cast<Kiv::Gameplay::DamageRecord*>(const_cast<void*>(context.mpDamageRecord)))
        damage->mFlags |= kDodgedBit;
}

Kiv::Gameplay::ValueWord rustyBatteryCharges(Kiv::Gameplay::EvalContext& context)
{
    // Looks the level up on the bearer by the buff's hash, and returns a float although it stands
    // for a number of charges.
    return Kiv::Gameplay::ValueWord::ofFloat(bearerLevelValue(context, ArtifactSymbols::kRustyBattery, kRustyBatteryBuff));
}

G::ValueWord blowtorchStunDuration(G::EvalContext&)
{
    // The stun length is the entry's auxiliary value and is the same at every level; what a higher
    // level changes is the cooldown below.
    return G::ValueWord::ofFloat(valuesOf(ArtifactSymbols::kVintageBlowtorch).mAux);
}

G::ValueWord blowtorchCooldown(G::EvalContext& context)
{
    return G::ValueWord::ofFloat(bearerLevelValue(context, ArtifactSymbols::kVintageBlowtorch, kBlowtorchBuff));
}

G::ValueWord portraitNextCounter(G::EvalContext& context)
{
    // Unlike the guitar's counter this one is in whole units, without the factor of 100: a level
    // value of 10 takes a counter of 20 to 30.
    const float value = levelValue(valuesOf(ArtifactSymbols::kUlveyPortrait), ownLevel(context));
    const int64_t next = int64_t(counterOf(context.getOwnerBuff())) + DesignRows::truncToInt(value);
    return G::ValueWord::ofInt(int32_t(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX)));
}

G::ValueWord sumPortraitCounters(G::EvalContext& context)
{
    // Portraits add up across the party where guitars do not: counters of 20 and 35 give 55.
    // Heroes without a portrait are skipped, and the 64-bit sum is clamped before it is narrowed.
    int64_t sum = 0;
    for (uint32_t i = 0; i < context.mSelection.count(); ++i)
        if (G::CBuff* copy = selectedCopy(context, i, kUlveyPortraitBuff))
            sum += counterOf(copy);
    return G::ValueWord::ofInt(int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
}

G::ValueWord appliedStacks(G::EvalContext& context)
{
    // Meant for the moment of application; stackChange below covers later changes of the count,
    // and the portrait's payload uses the two as a pair.
    const G::CBuff* buff = context.getOwnerBuff();
    return G::ValueWord::ofFloat(buff ? float(buff->getAppliedStacks()) : 0.0f);
}

G::ValueWord stackChange(G::EvalContext& context) { return G::ValueWord::ofFloat(float(context.mEventInteger)); }

G::ValueWord bossesBeatenWithWarStaff(G::EvalContext& context)
{
    // Reads set 0 of the statistic, one of the two sets the war staff's script raises before it
    // makes this comparison.
    return G::ValueWord::ofInt(runStatOfBearer(context, kStatWarStaffBossesBeaten));
}

G::ValueWord hardModeWinsThisRun(G::EvalContext& context)
{
    return G::ValueWord::ofInt(runStatOfBearer(context, kStatHardModeWinsThisRun));
}

G::ValueWord gofuLevel(G::EvalContext& context)
{
    // Evaluated when a marker is applied and not when the gofu is built, so copies of the gofu
    // gained in between raise the stacks of the next marker.
    G::CActor* bearer = context.getBearer();
    const G::CBuffSet* set = bearer ? G::findChild<G::CBuffSet>(bearer) : nullptr;
    return G::ValueWord::ofInt(set ? int32_t(set->getStacks(kGofuBuff)) : 0);
}

} // namespace Kiv::Solvane::Artifacts

namespace Kiv::Solvane::ArtifactBuffs {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;
using namespace HeroCore::Build;

// Has to match the payload's name in gBuffs, since the mic applies it by name.
constexpr const char* kTapedUpMicPayload = "Buff_PermaUpgrade_Artifact_018_TapedUpMic_Payload";
constexpr const char* kShellPfx = "build://Effects/Common/Fire/Status_Effect_LightShell/Status_Effect_LightShell_01.pfx";
constexpr uint8_t kAttributeMoveSpeed = 2;
// The boss victory every boss encounter raises on the heroes.
constexpr uint32_t kBossDefeatedEvent = BossEvents::RogueEvent_OnBossDefeated;

// Every artifact: the prologue, then the artifact check.
void frame(G::CBuff* buff)
{
    // Only the artifacts themselves pass through here. Their payloads and helper buffs skip both
    // steps, so they are not treated as artifacts of their own.
    ArtifactPrologue(buff);
    Artifacts::addArtifactCheck(buff);
}

// The tags are template arguments so that each elemental artifact becomes a plain function of its
// own, whose address the definition table can hold: the manhole cover is buildElemental<6, 7>.
template <uint32_t FirstPurchaseTag, uint32_t FamilyTag>
void buildElemental(G::CBuff* buff)
{
    frame(buff);
    Artifacts::addFirstElementalPurchase(buff, FirstPurchaseTag, FamilyTag);
}

// On apply: the "equipped" statistic of the bearer set to 1.
void appendEquippedStat(G::CBuff* buff, uint32_t stat)
{
    BuffStatParams params;
    params.mTargetKind = kTargetBearer;
    // The statistic is set and not raised, so equipping the same artifact again leaves it at 1.
    // The second argument picks set 1, the current values.
    params.mEntry.make(stat, 1, G::makeIntValue(0)).setSecondSource3(G::makeFloatValue(1.0f));
    add(handler(buff, G::OnApplyTrigger()), "BB_SetPlayerStat", &params);
}

// For artifacts that do nothing here beyond recording that they were equipped; the statistic is a
// template argument for the same reason as the tags above.
template <uint32_t Stat>
void buildEquippedStat(G::CBuff* buff)
{
    frame(buff);
    appendEquippedStat(buff, Stat);
}

void bearerEvent(G::BuffScript* script, const char* event)
{
    G::CustomBuffEventParams params;
    // Listeners find the event by this hash, so the text must match theirs exactly.
    params.mEvent = Kiv::Base::hashFnv1a(event);
    params.mTarget = kTargetBearer;
    add(script, "BB_CustomBuffEvent", &params);
}

void buildInsulatedPizzaBox(G::CBuff* buff)
{
    frame(buff);
    // The box has no effect of its own and only reports its life to the bearer. First copy and
    // further copies use separate triggers, so a level gained is not announced as a new box.
    bearerEvent(handler(buff, G::OnApplyTrigger()), "HeroCustomEvent_InsulatedPizzaBoxObtained");
    bearerEvent(handler(buff, G::OnReapplyTrigger()), "HeroCustomEvent_InsulatedPizzaBoxLeveledUp");
    bearerEvent(handler(buff, G::OnEndTrigger()), "HeroCustomEvent_InsulatedPizzaBoxLost");
}

void buildTapedUpMic(G::CBuff* buff)
{
    frame(buff);
    appendEquippedStat(buff, 305);
    // The artifact stays and hands out a shield at each encounter start, while the payload carries
    // the protection. No duration set here ends the shield: its own hit handler does.
    const G::ApplyBuffParams shield = applyRecord(kTapedUpMicPayload, -1.0f, kTargetBearer);
    add(handler(buff, G::CustomEventTrigger("LevelLogic_RoomEncounter_Start")), "BB_ApplyBuff", &shield);
}

// A one-hit shield: the next hit on the bearer is reduced by 9999, marked
// dodged and told as a dodge; then the shield ends.
void buildTapedUpMicPayload(G::CBuff* buff)
{
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger())) {
        G::PfxParams shell;
        shell.setPath(kShellPfx).setJoint("Chest").setExtraFlag(false);
        shell.setAbsoluteScale();
        shell.setColor(0x191919);
        shell.setScale(0.75f);
        shell.setKillAtEnd(false);
        shell.setSortValue(3);
        add(script, "BB_PlayPfx", &shell);
    }
    G::PreDamageTrigger incoming;
    // Without this filter the hits the bearer deals would run the script as well and use the
    // shield up.
    incoming.mFilter.mbVictimIsBearer = 1;
    if (G::BuffScript* script = handler(buff, incoming)) {
        ModifyValueParams reduce;
        reduce.mOperation = 1;
        reduce.mValue = G::makeFloatValue(9999.0f);
        add(script, "BB_ModifyDamageInstance", &reduce);
        // The record is marked before the event goes out, so whoever reacts to the dodge already
        // sees the flag. The cancel comes last because it ends the very buff this script belongs
        // to.
        G::CallbackBlockParams dodged{&Artifacts::markDodged};
        add(script, "BB_Callback", &dodged);
        bearerEvent(script, "Buff_Vonnel_DodgedDamage");
        add(script, "BB_CancelThisBuff", nullptr);
    }
}

void buildRustyBattery(G::CBuff* buff)
{
    frame(buff);
    appendEquippedStat(buff, 306);
    G::ModifyAbilityLimitParams charges;
    charges.setAbilityName("dash");
    G::TypedValue32 amount;
    // A callback and not a number fixed at build time, so the extra dash charges follow the
    // bearer's level of the battery.
    amount.setCallback(&Artifacts::rustyBatteryCharges);
    charges.setAdd(amount);
    add(handler(buff, G::WhileActiveTrigger()), "BB_ModifyAbilityMaxCharges", &charges);
}

// The party: the players' heroes, living and dead.
void selectParty(G::BuffScript* script)
{
    // Has to come before any block that targets the selection, and before any callback that walks
    // it, such as selectionMaximum or sumPortraitCounters.
    G::SelectActorsParams select;
    select.setCircleFilter(&ActorQueryPresets::roomEncounterActors, 0);
    add(script, "BB_SelectActorsFromFilter", &select);
}

G::ApplyBuffParams bearerCurrency(const char* currency, int32_t amount)
{
    // Money is paid by applying a currency buff for 0.1 seconds, with the amount in its first
    // integer parameter. That buff does the paying, so the short duration is not a rate.
    G::ApplyBuffParams params = applyRecord(currency, 0.1f, kTargetBearer);
    params.mIntParam1 = G::makeIntValue(amount);
    return params;
}

void buildQuellsynIdCard(G::CBuff* buff)
{
    frame(buff);
    G::DeathTrigger kill;
    kill.requireKillerIsBearer();
    G::BuffScript* script = handler(buff, kill);
    if (!script)
        return;
    const G::ApplyBuffParams coins = bearerCurrency("Buff_Currency_Gained_FromCommon", 2);
    // The chance sits inside the tag test, so kills of other enemies do not draw from the random
    // source at all.
    script->addBlocks(ifBlock(FunctionCondition::create(&Artifacts::victimHasTag1),
                              ifBlock(FunctionCondition::create(&Artifacts::quellsynIdCardChance),
                                      blocks("BB_ApplyBuff", &coins), {}),
                              {}));
}

void buildQuarrelite(G::CBuff* buff)
{
    frame(buff);
    G::DeathTrigger kill;
    kill.requireKillerIsBearer();
    G::BuffScript* script = handler(buff, kill);
    if (!script)
        return;
    const G::ApplyBuffParams dark = bearerCurrency("Buff_Currency_Gained_DarkCoins_FromMisc", 3);
    const G::ApplyBuffParams light = bearerCurrency("Buff_Currency_Gained_LightCoins_FromMisc", 3);
    // Once the chance has passed, one of the two currencies is paid for certain. With a chance of
    // 0.4, each currency comes from about one in five tagged kills.
    BuildingBlockList flip =
        ifBlock(FunctionCondition::create(&Artifacts::coinFlip), blocks("BB_ApplyBuff", &dark), blocks("BB_ApplyBuff", &light));
    // Three questions are nested from outside in: the victim's tag, the level's chance and the
    // coin flip. A kill therefore costs no draw, one draw or two.
    script->addBlocks(ifBlock(FunctionCondition::create(&Artifacts::victimHasTag3Or4),
                              ifBlock(FunctionCondition::create(&Artifacts::quarreliteChance), std::move(flip), {}), {}));
}

constexpr const char* kGuitarPayload = "Buff_PermaUpgrade_Artifact_014_UntunedGuitar_Payload";

// The party's payloads set to the best guitar's counter in stacks: applied,
// then their count set (a count of 0 takes the payload away).
void setGuitarPayloads(G::BuffScript* script)
{
    // The application comes first so that each selected hero has a copy whose count can be set.
    const G::ApplyBuffParams plain = applyRecord(kGuitarPayload, -1.0f, kTargetSelection);
    add(script, "BB_ApplyBuff", &plain);
    G::ModifyBuffStacksParams stacks;
    stacks.mBuff = Kiv::Base::hashFnv1a(kGuitarPayload);
    stacks.mAmount.setCallback(&Artifacts::maxUntunedGuitarCounter);
    // The count is overwritten and not added to, so calling this at each encounter start and end
    // does not pile stacks up.
    stacks.mbSet = 1;
    stacks.mTarget = kTargetSelection;
    add(script, "BB_ModifyBuffStacks", &stacks);
}

void buildUntunedGuitar(G::CBuff* buff)
{
    frame(buff);
    appendEquippedStat(buff, 301);
    // At equip the party gets the payload right away, at whatever count the best guitar in the
    // party already has.
    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger())) {
        selectParty(script);
        setGuitarPayloads(script);
    }
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("LevelLogic_RoomEncounter_End"))) {
        selectParty(script);
        // The new counter has to be stored before the payloads are set, because
        // maxUntunedGuitarCounter reads the stored counters. The other way round the party would
        // lag one encounter behind. Only this guitar's own variable changes; another hero's guitar
        // advances through its own handler.
        G::BuffModifyVariableParams next(Artifacts::kBuffVar_Counter);
        G::TypedValue32 counter;
        counter.setCallback(&Artifacts::untunedGuitarNextCounter);
        next.targetOwn().set(counter);
        add(script, "BB_ModifyInt", &next);
        setGuitarPayloads(script);
    }
    // Hands the count out again without raising it, so heroes in the selection who lack the
    // payload when an encounter begins receive it.
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("LevelLogic_RoomEncounter_Start"))) {
        selectParty(script);
        setGuitarPayloads(script);
    }
}

// Elemental damage of the bearer gains 0.01 per stack.
void buildUntunedGuitarPayload(G::CBuff* buff)
{
    G::PreDamageTrigger dealt;
    // Both conditions must hold: the bearer deals the hit, and the hit carries the elemental flag.
    dealt.mFilter.mbAttackerIsBearer = 1;
    dealt.mFilter.mRequiredFlags = 0x40000;
    G::BuffScript* script = handler(buff, dealt);
    if (!script)
        return;
    ModifyValueParams bonus;
    bonus.mOperation = 2;
    // One stack is worth one hundredth, the unit untunedGuitarNextCounter counts in. The 0.01 here
    // and the factor of 100 there have to change together.
    bonus.mValue = G::makeFloatValue(0.01f);
    bonus.setFlag();
    add(script, "BB_ModifyDamageInstance", &bonus);
}

// At each encounter end the party's heroes get the payload for a second.
template <uint32_t Stat>
void buildEncounterEndPayout(G::CBuff* buff, const char* payload)
{
    // Shared by the snare and the drum stick, which differ in their statistic and payload. The
    // artifact only distributes; each payload then works on the hero who received it, including
    // heroes who do not own the artifact. Both payloads do their work on application, so the
    // one-second duration does not scale the amount.
    frame(buff);
    appendEquippedStat(buff, Stat);
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("LevelLogic_RoomEncounter_End"))) {
        selectParty(script);
        const G::ApplyBuffParams apply = applyRecord(payload, 1.0f, kTargetSelection);
        add(script, "BB_ApplyBuff", &apply);
    }
}

void buildBustedSnare(G::CBuff* buff)
{
    buildEncounterEndPayout<304>(buff, "Buff_PermaUpgrade_Artifact_017_BustedSnare_Payload");
}

G::ValueWord pizzaHealFactor(G::EvalContext& context)
{
    // Wraps the run modifier's factor in the ValueWord form that a callback value requires.
    return G::ValueWord::ofFloat(RunModifiers::plunderedPizzaFactor(context));
}

void buildBustedSnarePayload(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    // The selection is not the target here, as the heal goes to the payload's own bearer. It is
    // needed by bustedSnareHeal, which looks for the best snare in the party, and the hero being
    // healed may have none.
    selectParty(script);
    G::BuffModifyResourceParams heal;
    heal.mTargets = kTargetBearer;
    heal.mAttributeIndex = 0;
    heal.mAmount.setCallback(&Artifacts::bustedSnareHeal);
    // Amount and factor are separate callbacks: the first depends on the snare's level, the second
    // on the run's modifiers.
    heal.mFactor.setCallback(&pizzaHealFactor);
    add(script, "BB_ModifyResource", &heal);
}

void buildDrumStick(G::CBuff* buff)
{
    buildEncounterEndPayout<307>(buff, "Buff_PermaUpgrade_Artifact_020_VelstrandDrumStick_Payload");
}

void buildDrumStickPayload(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    // As with the snare, the party is selected so that drumStickCurrency can find the best stick,
    // while the coins go to the bearer alone.
    selectParty(script);
    G::ApplyBuffParams coins = applyRecord("Buff_Currency_Gained_FromRewards", 0.1f, kTargetBearer);
    // The amount is worked out when the payload is applied, so bearerCurrency with its fixed
    // number does not fit here.
    coins.mIntParam1.setCallback(&Artifacts::drumStickCurrency);
    add(script, "BB_ApplyBuff", &coins);
}

// These four buffs form a loop. The artifact applies the ready state; a qualifying hit stuns and
// opens a short window; the window's end cancels the ready state; the end of the ready state
// starts the cooldown, and the cooldown's end applies the ready state again. Both steps that would
// continue the loop first test that the artifact is still carried.
constexpr const char* kBlowtorch = "Buff_PermaUpgrade_Artifact_016_VintageBlowtorch";
constexpr const char* kStunOnNextHit = "Buff_PermaUpgrade_Artifact_016_VintageBlowtorch_StunOnNextHit";
constexpr const char* kStunWindow = "Buff_PermaUpgrade_Artifact_016_VintageBlowtorch_RemoveAfterXSeconds";
constexpr const char* kBlowtorchReapply = "Buff_PermaUpgrade_Artifact_016_VintageBlowtorch_Reapply";

void cancelOnBearer(G::BuffScript* script, const char* name)
{
    G::CancelBuffParams cancel;
    cancel.mBuff = Kiv::Base::hashFnv1a(name);
    cancel.mMode = 1;
    cancel.mTarget = kTargetBearer;
    add(script, "BB_CancelBuff", &cancel);
}

void buildVintageBlowtorch(G::CBuff* buff)
{
    frame(buff);
    appendEquippedStat(buff, 303);
    // Only the first ready state comes from here; later ones are applied by the end of the
    // cooldown buff.
    const G::ApplyBuffParams ready = applyRecord(kStunOnNextHit, -1.0f, kTargetBearer);
    add(handler(buff, G::OnApplyTrigger()), "BB_ApplyBuff", &ready);
    // The ready state goes first because its end handler may start the cooldown, and the second
    // cancel then removes that too. Without these cancels a ready state would outlive the artifact
    // and could still stun once.
    if (G::BuffScript* script = handler(buff, G::OnEndTrigger())) {
        cancelOnBearer(script, kStunOnNextHit);
        cancelOnBearer(script, kBlowtorchReapply);
    }
}

// Ready to stun: the next chain-end hit of the bearer (not 0x800 or
// 0x40000000) stuns its target; the ready state ends 0.25 s later.
void buildBlowtorchStunOnNextHit(G::CBuff* buff)
{
    G::DealDamageTrigger hit;
    hit.mRequiredFlags = 0x80;
    hit.mExcludedFlags = 0x40000800;
    if (G::BuffScript* script = handler(buff, hit)) {
        G::ActorOfInterestParams struck{0};
        // Puts the struck actor into the selection, which the stun below is aimed at; the window
        // goes to the bearer instead.
        add(script, "BB_SelectActorOfInterest", &struck);
        G::ApplyBuffParams stun = applyRecord("Buff_PlayerFacing_Stun", 0.0f, kTargetSelection);
        // Replaces the 0.0 passed to applyRecord, which only fills the place of the duration.
        stun.mDuration.setCallback(&Artifacts::blowtorchStunDuration);
        add(script, "BB_ApplyBuff", &stun);
        // The ready state is not cancelled by the hit itself. Until the window closes its handler
        // keeps working, so one swing that strikes several targets can stun them all.
        const G::ApplyBuffParams window = applyRecord(kStunWindow, 0.25f, kTargetBearer);
        add(script, "BB_ApplyBuff", &window);
    }
    // The sound and the effect belong to the ready state and not to the stun: they show on the
    // bearer that the next hit is armed.
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger())) {
        G::SoundParams sound;
        sound.setFMODEventPath("event:/Combat/VONNELS/YUSKI/Combat_Vonnel_Taunt_Debuff_01");
        add(script, "BB_Sound3D", &sound);
        G::PfxParams taunt;
        taunt.setPath("build://Effects/Characters/Vonnels/Tools/Taunt/Taunted.pfx").setJoint("Head").setExtraFlag(false);
        taunt.setColorFloat(0.4f, 0.5f, 1.0f);
        taunt.setKillAtEnd(true);
        add(script, "BB_PlayPfx", &taunt);
    }
    if (G::BuffScript* script = handler(buff, G::OnEndTrigger())) {
        // The cooldown counts from the end of the ready state and not from the hit. With a
        // cooldown of 10 seconds, a single hit arms the bearer again about 10.25 seconds later.
        G::ApplyBuffParams cooldown = applyRecord(kBlowtorchReapply, 0.0f, kTargetBearer);
        cooldown.mDuration.setCallback(&Artifacts::blowtorchCooldown);
        // When the artifact has been removed this test fails, and the loop stops here.
        script->addBlocks(ifBlock(carries(kBlowtorch), blocks("BB_ApplyBuff", &cooldown), {}));
    }
}

// The window does nothing while it runs; its end is the delayed cancel of the ready state.
void buildBlowtorchStunWindow(G::CBuff* buff) { cancelOnBearer(handler(buff, G::OnEndTrigger()), kStunOnNextHit); }

void buildBlowtorchReapply(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnEndTrigger());
    if (!script)
        return;
    const G::ApplyBuffParams ready = applyRecord(kStunOnNextHit, -1.0f, kTargetBearer);
    // Tested again because the artifact may have been lost during the cooldown.
    script->addBlocks(ifBlock(carries(kBlowtorch), blocks("BB_ApplyBuff", &ready), {}));
}

constexpr const char* kPortraitPayload = "Buff_PermaUpgrade_Artifact_022_UlveyPortrait_Payload";

// The party's payloads set to the sum of the portraits' counters: applied,
// their count set (the heal follows the change), and, where the count is
// the application's own (equip and encounter start), applied once more
// without stacks so that the maximum health takes the count too.
void setPortraitPayloads(G::BuffScript* script, bool ownCount)
{
    const G::ApplyBuffParams plain = applyRecord(kPortraitPayload, -1.0f, kTargetSelection);
    add(script, "BB_ApplyBuff", &plain);
    G::ModifyBuffStacksParams stacks;
    stacks.mBuff = Kiv::Base::hashFnv1a(kPortraitPayload);
    // The sum of all portraits in the selection, where the guitar takes the maximum. It also means
    // that two bearers running this script arrive at the same count and do not add to each other.
    stacks.mAmount.setCallback(&Artifacts::sumPortraitCounters);
    stacks.mbSet = 1;
    stacks.mTarget = kTargetSelection;
    add(script, "BB_ModifyBuffStacks", &stacks);
    // The boss handler passes false, the other two callers true.
    if (ownCount) {
        G::ApplyBuffParams refresh = applyRecord(kPortraitPayload, -1.0f, kTargetSelection);
        refresh.mStacks = G::makeIntValue(0);
        refresh.mbRequireBuff = 0;
        G::BuildingBlockList again = blocks("BB_ApplyBuff", &refresh);
        script->addBlocks(std::move(again));
    }
}

void buildUlveyPortrait(G::CBuff* buff)
{
    frame(buff);
    appendEquippedStat(buff, 309);
    // A portrait equipped late in a run is added to the party's sum at once, together with those
    // the other heroes already carry.
    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger())) {
        selectParty(script);
        setPortraitPayloads(script, true);
    }
    // The constant already holds a hash, so it goes in through fromHash; the other constructor
    // takes the event's text.
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger::fromHash(kBossDefeatedEvent))) {
        selectParty(script);
        // As with the guitar, the raised counter is stored before the payloads are set, since
        // sumPortraitCounters reads what is stored.
        G::BuffModifyVariableParams next(Artifacts::kBuffVar_Counter);
        G::TypedValue32 counter;
        counter.setCallback(&Artifacts::portraitNextCounter);
        next.targetOwn().set(counter);
        add(script, "BB_ModifyInt", &next);
        setPortraitPayloads(script, false);
    }
    // No counter grows here. The sum is taken afresh, so a portrait gained or lost in the party
    // since the last time is accounted for.
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("LevelLogic_RoomEncounter_Start"))) {
        selectParty(script);
        setPortraitPayloads(script, true);
    }
}

G::BuffModifyResourceParams healBy(G::ValueWord (*amount)(G::EvalContext&))
{
    G::BuffModifyResourceParams heal;
    heal.mTargets = kTargetBearer;
    // Index 0 is the current health, while the payload's attribute change uses index 1, the
    // maximum.
    heal.mAttributeIndex = 0;
    heal.mAmount.setCallback(amount);
    return heal;
}

// One maximum health per stack, healed as it is granted.
void buildUlveyPortraitPayload(G::CBuff* buff)
{
    G::ModifyAttributeParams health;
    health.mTargets = kTargetBearer;
    health.mMode = G::ModifyAttributeParams::kModeSlot;
    health.mAttributeIndex = 1;
    health.mSlot = 0;
    health.mValue = G::makeFloatValue(1.0f);
    // The value of 1 is multiplied by the count, so 55 stacks add 55 maximum health.
    health.mbMultiplyByStacks = 1;
    G::WhileActiveTrigger active;
    // The count changes while the payload is active, so the modifier has to be restarted with it;
    // otherwise the maximum would keep the count the effect began with.
    active.setRestartOnChange();
    add(handler(buff, active), "BB_ModifyAttribute", &health);
    // The heal is split over two triggers: the application heals by the stacks it brought, and a
    // later change heals by the difference. Going from 20 to 35 stacks heals 15, which fills the
    // maximum health just added.
    const G::BuffModifyResourceParams applied = healBy(&Artifacts::appliedStacks);
    add(handler(buff, G::OnApplyTrigger()), "BB_ModifyResource", &applied);
    const G::BuffModifyResourceParams changed = healBy(&Artifacts::stackChange);
    add(handler(buff, G::StacksTrigger()), "BB_ModifyResource", &changed);
}

// The seal lends its bearer one revive token while it is carried: granted
// once per instance while the bearer has not been revived by it, and taken
// back at its end only if still unspent (a spent token is not reclaimed,
// and a token the seal never granted is never taken).
constexpr const char* kSealUsed = "Buff_PermaUpgrade_Artifact_027_ClanTarvikSeal_AlreadyUsed";
// Names a variable on the seal's own instance: 1 while a token it granted is still its to take
// back, 0 once it has taken the token back.
constexpr uint32_t kSealGranted = Kiv::Base::hashFnv1a("ClanTarvikSeal_TokenGranted");
constexpr uint32_t kStatReviveTokens = 229;

G::BlockCondition* sealGranted(int32_t value)
{
    G::CompareCondition* condition = G::CompareCondition::create();
    if (condition) {
        // Reads the mark from the buff that owns the script, so a token granted by another hero's
        // seal is not mistaken for this one's.
        condition->mValue.setVariable(kSealGranted, G::kScopeOwnerVariables);
        condition->mReference = G::makeIntValue(value);
        condition->mOp = 2; // equal
    }
    return condition;
}

// Changes the token count and the mark in one list, so the two cannot drift apart: (1, 1) grants a
// token and (-1, 0) takes it back.
BuildingBlockList tokenChange(int32_t amount, int32_t granted)
{
    BuffStatParams token;
    token.mTargetKind = kTargetBearer;
    token.mEntry.make(kStatReviveTokens, 0, G::makeIntValue(0)).setSecondSource(G::makeIntValue(amount));
    BuildingBlockList list = blocks("BB_IncPlayerStat", &token);
    G::BuffModifyVariableParams mark(kSealGranted);
    mark.targetOwn().set(G::makeIntValue(granted));
    add(list, "BB_ModifyInt", &mark);
    return list;
}

void buildClanTarvikSeal(G::CBuff* buff)
{
    frame(buff);
    const uint32_t used = Kiv::Base::hashFnv1a(kSealUsed);
    // The handler also runs when another copy is picked up. The mark is 1 by then, so the inner
    // test fails and no second token is granted.
    if (G::BuffScript* script = handler(buff, G::OnApplyOrReapplyTrigger()))
        script->addBlocks(ifBlock(BuffStackCondition::create(used, 0, 1),
                                  ifBlock(sealGranted(0), tokenChange(1, 1), {}), {}));
    // With the used marker present nothing is taken back, since the token is already gone. Without
    // it, the inner test makes sure that this seal really granted one.
    if (G::BuffScript* script = handler(buff, G::OnEndTrigger()))
        script->addBlocks(ifBlock(BuffStackCondition::create(used, 0, 1),
                                  ifBlock(sealGranted(1), tokenChange(-1, 0), {}), {}));
    // The marker is put on the bearer and not kept in the seal, and ending the seal does not
    // remove it. A seal picked up again after a revive therefore grants nothing.
    const G::ApplyBuffParams spent = applyRecord(kSealUsed, -1.0f, kTargetBearer);
    add(handler(buff, G::CustomEventTrigger("BuffEvent_OstravelReviveTriggered")), "BB_ApplyBuff", &spent);
}

// ---- the war staff

constexpr uint32_t kStatWarStaffBossesBeaten = 140;
constexpr uint32_t kStatWarStaffDefeatedFourth = 141;
constexpr uint32_t kStatWarStaffAllPortals = 142;
constexpr uint32_t kStatWarStaffAllPortalsMultiplayer = 199;
constexpr uint32_t kStatPerfectRun = 280;
constexpr int32_t kAllPortalsActive = 13;
// A level variable of the multiplayer branch, known by its hash only.
constexpr uint32_t kWarStaffPartyVariable = 0xacc3d910;
// The codes CompareCondition expects in mOp; sealGranted writes the same 2 for equality directly.
constexpr uint8_t kCompareGreater = 0;
constexpr uint8_t kCompareEqual = 2;

// Gives the count the callback form; the context is not needed because the number comes from the
// level's variables.
G::ValueWord shimmeringCount(G::EvalContext&) { return G::ValueWord::ofInt(LevelVariables::activatedShimmeringCount()); }

bool challengeRoom(G::EvalContext& context) { return RoomQueries::hasRoomChallenge(context); }

// The left side is evaluated each time the condition is tested, while the right side is fixed when
// the script is built. Null is returned when no condition could be created.
G::BlockCondition* compareInt(const G::TypedValue32& left, int32_t right, uint8_t op)
{
    G::CompareCondition* condition = G::CompareCondition::create();
    if (condition) {
        condition->mValue = left;
        condition->mReference = G::makeIntValue(right);
        condition->mOp = op;
    }
    return condition;
}

G::TypedValue32 callbackValue(G::ValueWord (*function)(G::EvalContext&))
{
    G::TypedValue32 value;
    value.setCallback(function);
    return value;
}

// "BB_IncPlayerStat": the bearer's statistic (set 0 the run's base values,
// set 1 the current ones) raised by 1.
BuildingBlockList bearerStatPlusOne(uint32_t stat, int32_t set)
{
    // Returns a block list and does not add to a script, so the same step can stand at the top
    // level or inside a branch.
    BuffStatParams params;
    params.mTargetKind = kTargetBearer;
    params.mEntry.make(stat, set, G::makeIntValue(0)).setSecondSource(G::makeIntValue(1));
    return blocks("BB_IncPlayerStat", &params);
}

// Moves the blocks of the second list behind the first's.
void join(BuildingBlockList& list, BuildingBlockList more) { list.appendList(more); }

BuildingBlockList traceInt(const G::TypedValue32& value)
{
    G::TraceParams trace;
    trace.setIntValue(value);
    return blocks("BB_Trace", &trace);
}

BuildingBlockList traceBranch(G::BlockCondition* condition, uint32_t passed, uint32_t failed,
                              const G::TypedValue32* tested)
{
    // On failure the tested value follows the code, so the trace shows how far off the comparison
    // was. A null pointer leaves it out, as for the room test, which has no number to show.
    BuildingBlockList otherwise = traceInt(G::makeIntValue(int32_t(failed)));
    if (tested)
        join(otherwise, traceInt(*tested));
    // Codes above 0x7fffffff keep their bits in the cast but appear as negative integers in the
    // trace.
    return ifBlock(condition, traceInt(G::makeIntValue(int32_t(passed))), std::move(otherwise));
}

// Each boss beaten with the staff counts; the fourth, with every portal of
// the run active, and then a hard run in a challenge room or a party, raise
// the statistics of the chain. Every hit the bearer takes is doubled.
void buildWarStaff(G::CBuff* buff)
{
    frame(buff);
    // These three are callbacks, so the same objects can be used in the chain and again in the
    // trace, and each use reads the value of that moment.
    const G::TypedValue32 beaten = callbackValue(&Artifacts::bossesBeatenWithWarStaff);
    const G::TypedValue32 portals = callbackValue(&shimmeringCount);
    const G::TypedValue32 hardWins = callbackValue(&Artifacts::hardModeWinsThisRun);
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("WarStaffEquippedForBoss"))) {
        // Both sets are raised before anything is tested. The test reads set 0, so at the fourth
        // boss the value goes from 3 to 4 and then matches; tested first, the chain would come one
        // boss late. As the comparison is for equality, the fifth boss does not start it again.
        script->addBlocks(bearerStatPlusOne(kStatWarStaffBossesBeaten, 0));
        script->addBlocks(bearerStatPlusOne(kStatWarStaffBossesBeaten, 1));
        G::TypedValue32 party;
        party.setVariable(kWarStaffPartyVariable, G::kScopeLevel);
        // The branches are built from the innermost outwards, because each list is moved into the
        // one that encloses it and has to be complete by then.
        BuildingBlockList perfect = ifBlock(FunctionCondition::create(&challengeRoom),
                                            bearerStatPlusOne(kStatPerfectRun, 1), {});
        BuildingBlockList allPortals = bearerStatPlusOne(kStatWarStaffAllPortals, 1);
        // The hard-mode and party tests stand side by side under the portals. In a party of two at
        // the fourth boss, with 13 portals and 3 hard wins, statistics 141, 142 and 199 are
        // raised, and 280 is not.
        join(allPortals, ifBlock(compareInt(hardWins, 7, kCompareEqual), std::move(perfect), {}));
        join(allPortals, ifBlock(compareInt(party, 1, kCompareGreater),
                                  bearerStatPlusOne(kStatWarStaffAllPortalsMultiplayer, 1), {}));
        BuildingBlockList fourth = bearerStatPlusOne(kStatWarStaffDefeatedFourth, 1);
        join(fourth, ifBlock(compareInt(portals, kAllPortalsActive, kCompareEqual), std::move(allPortals), {}));
        script->addBlocks(ifBlock(compareInt(beaten, 4, kCompareEqual), std::move(fourth), {}));
        // What the chain tested, for the debug trace.
        script->addBlocks(traceBranch(compareInt(beaten, 4, kCompareEqual), 0xe05c2f30, 0x3985e12e, &beaten));
        // The traces are not nested like the chain, so the later tests are reported even when an
        // earlier one has failed.
        script->addBlocks(
            traceBranch(compareInt(portals, kAllPortalsActive, kCompareEqual), 0xe55bc44e, 0xe5b6906c, &portals));
        script->addBlocks(traceBranch(compareInt(hardWins, 7, kCompareEqual), 0x803096f8, 0x49630753, &hardWins));
        script->addBlocks(traceBranch(FunctionCondition::create(&challengeRoom), 0x6664c9eb, 0x6c7ef6cd, nullptr));
    }
    // Separate from the boss event: this penalty applies to each hit on the bearer for as long as
    // the staff is carried. The bonus of 1.0 is a share of the hit, so 30 damage becomes 60.
    G::PreDamageTrigger taken;
    taken.mFilter.mbVictimIsBearer = 1;
    if (G::BuffScript* script = handler(buff, taken)) {
        ModifyValueParams bonus;
        bonus.mOperation = 2;
        bonus.mValue = G::makeFloatValue(1.0f);
        add(script, "BB_ModifyDamageInstance", &bonus);
    }
}

// ---- the mysterious gofu

constexpr uint32_t kHexMarkerRoll = 0x446d6709;

// At each hook in a room of sequence type 2: the listed power markers the
// bearer carries are cancelled and the instance's own pick (drawn once, as
// the instance is built) is applied with the gofu's level as stacks.
void buildMysteriousGofu(G::CBuff* buff)
{
    frame(buff);
    // The mask clears the sign bit, so the remainder falls between 0 and kPowerRowCount - 1. As
    // the draw happens at build time, each later hook of this instance applies the same power.
    const int32_t pick = int32_t((uint32_t(GameRandom::draw()) & 0x7fffffffu) % AbilityMarkers::kPowerRowCount);
    G::BuffScript* script = handler(buff, G::CustomEventTrigger("MysteriousGofu_Hook"));
    if (!script)
        return;
    // Runs before the branches below, so the cancellation cannot remove the marker the same hook
    // is about to apply.
    G::CallbackBlockParams cancel{&PowerUpgrades::cancelListedBuffs};
    BuildingBlockList hook = blocks("BB_Callback", &cancel);
    // Stores the pick in the instance's variable, which the comparisons below read; it has to
    // precede them in the list.
    G::BuffModifyVariableParams roll(kHexMarkerRoll);
    roll.targetOwn().set(G::makeIntValue(pick));
    add(hook, "BB_ModifyInt", &roll);
    // One branch is built for each power row, and at most one can match: with a pick of 3 only the
    // branch for k = 3 applies its marker.
    for (uint32_t k = 0; k < AbilityMarkers::kPowerRowCount; ++k) {
        // The pick counts from the first power row and not from the start of the table, hence the
        // offset.
        const AbilityMarkers::MarkerRow& row = AbilityMarkers::kRows[AbilityMarkers::kFirstPowerRow + k];
        G::TypedValue32 rolled;
        rolled.setVariable(kHexMarkerRoll, G::kScopeOwnerVariables);
        G::ApplyBuffParams marker = applyRecord(row.mpBuff, -1.0f, kTargetBearer);
        marker.mStacks = callbackValue(&Artifacts::gofuLevel);
        marker.mDataKey = row.mDesignId;
        join(hook, ifBlock(compareInt(rolled, int32_t(k), kCompareEqual), blocks("BB_ApplyBuff", &marker), {}));
    }
    // The cast chooses the isType2 overload that takes a context. The whole list, cancellation
    // included, is inside this test, so in other rooms the bearer keeps the current markers.
    script->addBlocks(ifBlock(FunctionCondition::create(
                                  static_cast<bool (*)(G::EvalContext&)>(&RoomQueries::isType2)),
                              std::move(hook), {}));
}

void buildCrackedStasisBeacon(G::CBuff* buff)
{
    frame(buff);
    G::ModifyAttributeParams speed;
    speed.mTargets = kTargetBearer;
    speed.mMode = G::ModifyAttributeParams::kModeSlot;
    speed.mAttributeIndex = kAttributeMoveSpeed;
    speed.mSlot = 1;
    speed.mValue = G::makeFloatValue(-0.5f);
    // Held by a while-active operation, so the slowdown lasts as long as the artifact is carried.
    add(handler(buff, G::WhileActiveTrigger()), "BB_ModifyAttribute", &speed);
}

// Ties each buff name to the function that builds it. The names have to match the strings and
// hashes used above, since payloads are applied and looked up by them. Rows that use frame alone
// get just the common artifact steps and no operations of their own.
G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_PermaUpgrade_Artifact_001_ManholeCover", &buffThunk<&buildElemental<6, 7>>, nullptr},
    {"Buff_PermaUpgrade_Artifact_002_ThornKeepMedallion", &buffThunk<&buildElemental<1, 2>>, nullptr},
    {"Buff_PermaUpgrade_Artifact_003_BrokenOozeContainer", &buffThunk<&buildElemental<12, 13>>, nullptr},
    {"Buff_PermaUpgrade_Artifact_004_SwordOfOskel", &buffThunk<&buildElemental<45, 46>>, nullptr},
    {"Buff_PermaUpgrade_Artifact_005_Tessen", &buffThunk<&buildElemental<19, 20>>, nullptr},
    {"Buff_PermaUpgrade_Artifact_006_MysticalSealOfProtection", &buffThunk<&buildElemental<31, 32>>, nullptr},
    {"Buff_PermaUpgrade_Artifact_007_QuellsynIDCard", &buffThunk<&buildQuellsynIdCard>, nullptr},
    {"Buff_PermaUpgrade_Artifact_008_Quarrelite", &buffThunk<&buildQuarrelite>, nullptr},
    {"Buff_PermaUpgrade_Artifact_009_WarhuskFuzzyDice", &buffThunk<&frame>, nullptr},
    {"Buff_PermaUpgrade_Artifact_010_InsulatedPizzaBox", &buffThunk<&buildInsulatedPizzaBox>, nullptr},
    {"Buff_PermaUpgrade_Artifact_011_HeartOfOskel", &buffThunk<&frame>, nullptr},
    {"Buff_PermaUpgrade_Artifact_012_AstralCharm", &buffThunk<&frame>, nullptr},
    {"Buff_PermaUpgrade_Artifact_013_WarStaff", &buffThunk<&buildWarStaff>, nullptr},
    {"Buff_PermaUpgrade_Artifact_014_UntunedGuitar", &buffThunk<&buildUntunedGuitar>, nullptr},
    {"Buff_PermaUpgrade_Artifact_014_UntunedGuitar_Payload", &buffThunk<&buildUntunedGuitarPayload>, nullptr},
    {"Buff_PermaUpgrade_Artifact_015_NoisyPedal", &buffThunk<&buildEquippedStat<302>>, nullptr},
    {"Buff_PermaUpgrade_Artifact_016_VintageBlowtorch", &buffThunk<&buildVintageBlowtorch>, nullptr},
    {"Buff_PermaUpgrade_Artifact_016_VintageBlowtorch_StunOnNextHit", &buffThunk<&buildBlowtorchStunOnNextHit>, nullptr},
    {"Buff_PermaUpgrade_Artifact_016_VintageBlowtorch_RemoveAfterXSeconds", &buffThunk<&buildBlowtorchStunWindow>, nullptr},
    {"Buff_PermaUpgrade_Artifact_016_VintageBlowtorch_Reapply", &buffThunk<&buildBlowtorchReapply>, nullptr},
    {"Buff_PermaUpgrade_Artifact_017_BustedSnare", &buffThunk<&buildBustedSnare>, nullptr},
    {"Buff_PermaUpgrade_Artifact_017_BustedSnare_Payload", &buffThunk<&buildBustedSnarePayload>, nullptr},
    {"Buff_PermaUpgrade_Artifact_018_TapedUpMic", &buffThunk<&buildTapedUpMic>, nullptr},
    {"Buff_PermaUpgrade_Artifact_018_TapedUpMic_Payload", &buffThunk<&buildTapedUpMicPayload>, nullptr},
    {"Buff_PermaUpgrade_Artifact_019_RustyBattery", &buffThunk<&buildRustyBattery>, nullptr},
    {"Buff_PermaUpgrade_Artifact_020_VelstrandDrumStick", &buffThunk<&buildDrumStick>, nullptr},
    {"Buff_PermaUpgrade_Artifact_020_VelstrandDrumStick_Payload", &buffThunk<&buildDrumStickPayload>, nullptr},
    {"Buff_PermaUpgrade_Artifact_021_RuzzTool", &buffThunk<&buildEquippedStat<308>>, nullptr},
    {"Buff_PermaUpgrade_Artifact_022_UlveyPortrait", &buffThunk<&buildUlveyPortrait>, nullptr},
    {"Buff_PermaUpgrade_Artifact_022_UlveyPortrait_Payload", &buffThunk<&buildUlveyPortraitPayload>, nullptr},
    {"Buff_PermaUpgrade_Artifact_023_Cybernetics", &buffThunk<&buildElemental<55, 56>>, nullptr},
    {"Buff_PermaUpgrade_Artifact_024_AncientScroll", &buffThunk<&frame>, nullptr},
    {"Buff_PermaUpgrade_Artifact_024_AncientScroll_Payload", &markerBuffThunk, nullptr},
    {"Buff_PermaUpgrade_Artifact_026_MysteriousGofu", &buffThunk<&buildMysteriousGofu>, nullptr},
    {"Buff_PermaUpgrade_Artifact_027_ClanTarvikSeal", &buffThunk<&buildClanTarvikSeal>, nullptr},
    {"Buff_PermaUpgrade_Artifact_027_ClanTarvikSeal_AlreadyUsed", &markerBuffThunk, nullptr},
    {"Buff_PermaUpgrade_Artifact_028_CrackedStasisBeacon", &buffThunk<&buildCrackedStasisBeacon>, nullptr},
    {"Buff_PermaUpgrade_Artifact_029_PenicillinPizza", &buffThunk<&frame>, nullptr},
    {"Buff_PermaUpgrade_Artifact_030_MarrowinCup", &buffThunk<&frame>, nullptr},
    {"Buff_PermaUpgrade_Artifact_031_GiantTuskFragment", &buffThunk<&frame>, nullptr},
};

// Initialised with a constant, so it is already false when the constructor of gLinker runs during
// start-up.
bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
// Links the table during static initialisation. It must stay below gBuffs and gbLinked, because
// objects in one source file are initialised in the order they are defined.
const Linker gLinker;

} // namespace

UpgradeOpenings::UnitLinks links()
{
    // Only buffs are defined here, so the other two lists stay empty.
    return {gBuffs, {}, {}};
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    // Set before the call, so a nested call returns at once and the table is not linked twice.
    // Both gLinker and an outside caller may come through here, in either order.
    gbLinked = true;
    // Qualified in full to reach the function of the enclosing namespace; the bare name would find
    // this namespace's own linkDefinitions first.
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
}

} // namespace Kiv::Solvane::ArtifactBuffs
