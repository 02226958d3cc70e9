// The scaling buffs an enemy carries while it lives: the base buff and the
// health, portal, radar, statistics and hidden-armor buffs it fans out into,
// with the grade and currency rules.
#include "Common/Behaviors/ActorScaling/ActorScaling.h"
#include "Common/Behaviors/ActorScaling/ScalingBlocks.h"

#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RunFilters.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/EnemyScaling.h"
#include "Common/Helpers/GameplayHelpers.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Models/GameModeDefinition.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivBase/Components/Component.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"

#include <cmath>
#include <cstdlib>

namespace Kiv::Solvane::ActorScaling {

namespace {

using Kiv::Gameplay::ApplyBuffParams;
using Kiv::Gameplay::BuildingBlockList;
using Kiv::Gameplay::CBuff;
using Kiv::Gameplay::EvalContext;
using Kiv::Gameplay::makeFloatValue;
using Kiv::Gameplay::makeIntValue;
using Kiv::Gameplay::ValueWord;

constexpr uint32_t kAttrHealth = 0;
constexpr uint32_t kAttrHealthMax = 1;
constexpr uint32_t kAttrHiddenArmorAdditive = 14;
constexpr uint32_t kAttrBarrier = 18;
constexpr uint32_t kAttrBarrierMax = 19;
// The value lies below 2^24, so a float holds it exactly. It is a flat amount that does not depend
// on the attribute being filled.
constexpr float kFill = 9999999.0f;
constexpr int32_t kStatDefeatAny = 192;

CBuff* ownBuff(EvalContext& context) { return context.getOwnerBuff(); }

// Parameter words are set through callbacks that take the context and return a ValueWord, so these
// two wrappers box the plain results: an int for the grade, a float for the currency. The word
// type has to match the parameter it feeds in buildBase, mIntParam1 for the first and mFloatParam1
// for the second.
ValueWord gradeRollWord(EvalContext& context) { return ValueWord::ofInt(gradeRoll(context)); }
ValueWord currencyWord(EvalContext& context) { return ValueWord::ofFloat(currencyOnDeath(context)); }

// Appends a slot-mode change of one attribute on the bearer. The channel picks the slot, the
// attribute index is narrowed to eight bits and so must stay below 256, and perStack makes the
// amount scale with the stack count.
void modifyAttribute(Kiv::Gameplay::BuffScript* operation, uint32_t attribute, uint32_t channel, float amount,
                     bool perStack = false)
{
    Kiv::Gameplay::ModifyAttributeParams params;
    params.mTargets = Kiv::Gameplay::kTargetsOwner;
    params.mMode = Kiv::Gameplay::ModifyAttributeParams::kModeSlot;
    params.mAttributeIndex = static_cast<uint8_t>(attribute);
    params.mSlot = channel;
    params.mValue = makeFloatValue(amount);
    params.mbMultiplyByStacks = perStack ? 1 : 0;
    Blocks::append(operation, "BB_ModifyAttribute", &params);
}

void fillResource(Kiv::Gameplay::BuffScript* operation, uint32_t resource)
{
    Kiv::Gameplay::BuffModifyResourceParams params;
    params.mTargets = Kiv::Gameplay::kTargetsOwner;
    params.mAttributeIndex = static_cast<uint8_t>(resource);
    params.mAmount = makeFloatValue(kFill);
    Blocks::append(operation, "BB_ModifyResource", &params);
}

// Adds the amount to the damage bonus term of damage the bearer deals.
void damageBonus(CBuff* buff, float amount, bool skipTeam1Victims)
{
    // The bonus is an operation of its own, so it works independently of whatever else the buff
    // builds. Without an operation nothing is added and the other operations stay as they are.
    Kiv::Gameplay::BuffScript* operation = buff->appendOperation();
    if (!operation)
        return;
    Kiv::Gameplay::PreDamageTrigger trigger;
    trigger.mFilter.mbAttackerIsBearer = 1;
    trigger.mFilter.mbIgnoreTeam1Victims = skipTeam1Victims ? 1 : 0;
    operation->addTrigger(trigger);
    ModifyValueParams modify;
    // Clearing comes before setOp2; in the reverse order it would wipe the amount just stored.
    modify.clear();
    modify.setOp2(makeFloatValue(amount));
    Blocks::append(operation, "BB_ModifyDamageInstance", &modify);
}

void setRadarFlag(EvalContext& context, uint64_t flag, bool on)
{
    // A context without a bearer changes no flag.
    if (Kiv::Gameplay::CActor* bearer = context.getBearer())
        Kiv::Gameplay::Component::setFlags(bearer, flag, on);
}
// The callback block stores a bare function pointer that receives only the context, so flag and
// direction are fixed in four small functions instead of being passed along.
void radarOn(EvalContext& context) { setRadarFlag(context, Kiv::Gameplay::ActorStateFlags::OnRadar, true); }
void radarOff(EvalContext& context) { setRadarFlag(context, Kiv::Gameplay::ActorStateFlags::OnRadar, false); }
void bossRadarOn(EvalContext& context) { setRadarFlag(context, Kiv::Gameplay::ActorStateFlags::OnBossRadar, true); }
void bossRadarOff(EvalContext& context)
{
    setRadarFlag(context, Kiv::Gameplay::ActorStateFlags::OnBossRadar, false);
}

// Builds the flag's whole life as two operations: one sets it when the buff is applied, the other
// clears it when the buff ends. Both callbacks must handle the same flag, or the bearer keeps a
// flag that this buff never takes back.
void buildRadarOf(CBuff* buff, void (*on)(EvalContext&), void (*off)(EvalContext&))
{
    Kiv::Gameplay::CallbackBlockParams set;
    set.mpfnCallback = on;
    Kiv::Gameplay::BuffScript* apply = buff->appendOperation();
    if (apply) {
        apply->addTrigger(Kiv::Gameplay::OnApplyTrigger());
        Blocks::append(apply, "BB_Callback", &set);
    }
    Kiv::Gameplay::CallbackBlockParams clear;
    clear.mpfnCallback = off;
    Kiv::Gameplay::BuffScript* end = buff->appendOperation();
    if (end) {
        end->addTrigger(Kiv::Gameplay::OnEndTrigger());
        Blocks::append(end, "BB_Callback", &clear);
    }
}

// Counts for the actors currently selected, so a select block has to run earlier in the list. That
// also holds when the stat sits in a nested list, as the conditional ones in buildStatsOnDeath do.
void appendStat(BuildingBlockList& list, uint32_t statistic, int32_t table)
{
    BuffStatParams stat;
    stat.mTargetKind = Kiv::Gameplay::kTargetsSelection;
    stat.mEntry.make(statistic, table, makeIntValue(0));
    stat.mEntry.setSecondSource(makeIntValue(1));
    Blocks::append(list, "BB_IncPlayerStat", &stat);
}

void appendSelectHeroes(BuildingBlockList& list)
{
    Kiv::Gameplay::SelectActorsParams select;
    select.setCircleFilter(&Kiv::Solvane::ActorQueryPresets::allHeroes, 0);
    Blocks::append(list, "BB_SelectActorsFromFilter", &select);
}

DesignRecord profileOf(int32_t key)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    // Key 0 means no profile and skips the lookup, as do missing pools. Both give a record over
    // null data, which profileOrWarn then reports through isValid.
    const void* data = pools && key ? pools->find(0, static_cast<uint32_t>(key), nullptr) : nullptr;
    return DesignRecord(data, ProfileLayout::kSize);
}

// The profile of the key, with one Warning naming the key when it is
// missing.
DesignRecord profileOrWarn(int32_t key)
{
    const DesignRecord profile = profileOf(key);
    if (!profile.isValid())
        KIV_LOG(Kiv::Base::kLogWarning, "[ActorScaling] No scaling profile %08x", static_cast<unsigned>(key));
    return profile;
}

} // namespace

DesignRecord scalingProfile(int32_t key) { return profileOrWarn(key); }


// Raises the grade by at most one. With grade 2 and chance 0.25, a u of 0.25 still gives 3, while
// 0.26 leaves 2. A negative chance never raises it, and a chance of 1 does so for every u up to 1.
int32_t gradeFor(int32_t grade, float chance, float u) { return u <= chance ? grade + 1 : grade; }

// Three stored divisors serve five room kinds, since 3, 5 and 6 share the last one. Kind 4 and
// unknown kinds fall back to 10, so the caller gets a usable divisor for every room sequence
// entry.
float roomDivisor(const float (&divisors)[3], int32_t roomKind)
{
    switch (roomKind) {
    case 1:
        return divisors[0];
    case 2:
        return divisors[1];
    case 3:
    case 5:
    case 6:
        return divisors[2];
    default:
        return 10.0f;
    }
}

// Splits the budget over an enemy count drawn between base and base + range, both included. With
// factor 1, eliteFactor 1.5, budget 300, divisor 0.5, base 10, range 4 and draw 12, extra is 12 %
// 5 = 2, n is 12, and 450 / 6 gives 75.
float currencyAmount(float factor, float eliteFactor, float budget, float divisor, int32_t base, int32_t range,
                     int32_t draw, int32_t modeKind)
{
    // A negative range counts as 0, which makes the modulus 1 and extra 0, so the modulus can
    // never be zero.
    const int32_t extent = range < 0 ? 0 : range;
    // The 64-bit arithmetic matters at the limits: negating the smallest 32-bit draw, or adding 1
    // to the largest range, would overflow an int32_t.
    const int64_t extra = static_cast<int64_t>(draw < 0 ? -static_cast<int64_t>(draw) : draw) %
                          (static_cast<int64_t>(extent) + 1);
    const float n = static_cast<float>(static_cast<int64_t>(base) + extra);
    const float below = divisor * n;
    const float above = (factor * eliteFactor) * budget;
    const float result = above / below;
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // products. The finite check catches an overflowing quotient or a bad numerator, so callers
    // get either a finite amount or 0.
    if (!(below > 0.0f) || !std::isfinite(result)) {
        KIV_LOG(Kiv::Base::kLogWarning, "[ActorScaling] No enemy currency in mode kind %d (divisor %.3f, count %.0f)",
                modeKind, double(divisor), double(n));
        return 0.0f;
    }
    return result;
}

// Each active power is worth 0.15, so two give 0.30 and all four 0.60, up to float rounding. The
// bonuses add and do not compound.
float portalBonus(const bool (&active)[4])
{
    const float p1 = active[0] ? 0.15f : 0.0f;
    const float p2 = active[1] ? 0.15f : 0.0f;
    const float p3 = active[2] ? 0.15f : 0.0f;
    const float p4 = active[3] ? 0.15f : 0.0f;
    return (p1 + p2) + (p3 + p4);
}

int32_t gradeRoll(EvalContext& context)
{
    CBuff* buff = ownBuff(context);
    if (!buff)
        return 0;
    // Dividing by 2^31 keeps u between 0 and 1 for any non-negative 32-bit result of rand. Each
    // evaluation draws again, so two calls for the same buff can return different grades.
    const float u = static_cast<float>(std::rand()) / 2147483648.0f;
    return gradeFor(buff->getIntParam1(), buff->getFloatParam1(), u);
}

// A context without a bearer answers false, which sends the condition in buildBase down the branch
// that applies the radar buff.
bool bearerIsTeam1(EvalContext& context)
{
    Kiv::Gameplay::CActor* bearer = context.getBearer();
    return bearer && bearer->mTeam == 1;
}

float elitenessCurrencyFactor(EvalContext& context)
{
    CBuff* buff = ownBuff(context);
    if (!buff)
        return 1.0f;
    const int32_t grade = buff->getIntParam1();
    // The profile is looked up before the grade is tested, so a missing profile is reported even
    // for grade 0.
    const DesignRecord profile = profileOrWarn(buff->getIntParam3());
    const uint32_t count = profile.listCount(ProfileLayout::kEliteness);
    if (grade <= 0 || count == 0)
        return 1.0f;
    // Grades start at 1 and list rows at 0, and grades beyond the list use its last row. With four
    // rows, grade 1 reads row 0, grade 3 reads row 2, and grades 4 and 9 both read row 3.
    const uint32_t index = static_cast<uint32_t>(grade) < count ? static_cast<uint32_t>(grade) - 1 : count - 1;
    return DesignRecord(profile.listAt(ProfileLayout::kEliteness, index), ElitenessLayout::kSize)
        .readF32(ElitenessLayout::kCurrencyFactor);
}

// The death's currency share of the room's budget. No mode turns it off:
// the game mode component holds its definition and nothing else, and the
// GameMode record has no field that switches enemy currency off, so a
// mode's "no currency from enemy deaths" flag is clear in every mode (the
// tutorials included, whose enemies carry their share as the chapters').
float currencyOnDeath(EvalContext& context)
{
    CBuff* buff = ownBuff(context);
    if (!buff)
        return 0.0f;
    const int32_t modeKind = static_cast<int32_t>(GameModeHelpers::currentKind());
    const int32_t roomKind = LevelVariables::currentRoomSequenceEntry();
    const DesignRecord balancer = RewardHelpers::balancerFor(modeKind, roomKind);
    const GameModeDefinition* mode = GameModeHelpers::currentMode();
    // Both are needed: the balancer supplies the budget, the mode record the divisors and enemy
    // counts. The mode must be tested before record() is called on it. When both are missing, the
    // warning names the game mode.
    if (!balancer.isValid() || !mode) {
        KIV_LOG(Kiv::Base::kLogWarning, "[ActorScaling] No %s for enemy currency in mode kind %d",
                mode ? "balancer" : "game mode", modeKind);
        return 0.0f;
    }
    const DesignRecord& record = mode->record();
    const float budget = static_cast<float>(balancer.readI32(kBalancerCurrency));
    const float divisors[3] = {record.readF32(ModeCurrencyLayout::kDivisors),
                               record.readF32(ModeCurrencyLayout::kDivisors + 4),
                               record.readF32(ModeCurrencyLayout::kDivisors + 8)};
    const float factor = elitenessCurrencyFactor(context);
    // The enemy count is drawn anew on each call, so enemies of one room can carry different
    // shares. The share is an estimate from the mode's counts; living enemies are not counted
    // here.
    return currencyAmount(buff->getFloatParam3(), factor, budget, roomDivisor(divisors, roomKind),
                          record.readI32(ModeCurrencyLayout::kBaseEnemies),
                          record.readI32(ModeCurrencyLayout::kExtraEnemies), std::rand(), modeKind);
}

void buildBase(CBuff* buff)
{
    // The child buffs expect these two values in different slots. Eliteness travels as the second
    // int parameter to the health and grading buffs but as the first to the eliteness buff, while
    // the profile key stays in the third wherever it is passed.
    const int32_t eliteness = buff->getIntParam2();
    const int32_t profileKey = buff->getIntParam3();
    const DesignRecord profile = profileOrWarn(profileKey);

    if (Kiv::Gameplay::BuffScript* mesh = buff->appendOperation()) {
        mesh->addTrigger(Kiv::Gameplay::OnApplyTrigger());
        Kiv::Gameplay::ConfigMeshParams config;
        config.mFlags = 0x30;
        Blocks::append(mesh, "BB_ConfigMesh", &config);
    }

    Kiv::Gameplay::BuffScript* held = buff->appendOperation();
    if (held) {
        held->addTrigger(Kiv::Gameplay::WhileActiveTrigger());
        BuildingBlockList list;
        BuildingBlockList otherwise;
        ApplyBuffParams radar = Blocks::applyOnBearer("Buff_ActorScaling_Radar");
        Blocks::append(otherwise, "BB_ApplyBuff", &radar);
        // The radar sits in the else list and the then list is empty, so the condition works as
        // "not on team 1". The scratch scope may have no room, hence the null check before the
        // function is set.
        auto* team1 = Blocks::makeCondition<Blocks::FunctionCondition>();
        if (team1)
            team1->mpfnBuff = &bearerIsTeam1;
        Blocks::appendIf(list, team1, BuildingBlockList(), std::move(otherwise));

        ApplyBuffParams health = Blocks::applyOnBearer("Buff_ActorScaling_HealthCalculator");
        health.mIntParam1 = makeIntValue(profile.readI32(ProfileLayout::kHealthKind));
        health.mIntParam2 = makeIntValue(eliteness);
        Blocks::append(list, "BB_ApplyBuff", &health);
        ApplyBuffParams portals = Blocks::applyOnBearer("Buff_ActorScaling_PortalsOfPower");
        Blocks::append(list, "BB_ApplyBuff", &portals);
        ApplyBuffParams stats = Blocks::applyOnBearer("Buff_HandleActorStatsOnDeath");
        Blocks::append(list, "BB_ApplyBuff", &stats);
        ApplyBuffParams grading = Blocks::applyOnBearer("Buff_ActorScaling_Grading");
        // Hands over the function, not a grade computed here, so the roll happens when the
        // parameter is evaluated. The same goes for the currency amount below, whereas eliteness
        // and key are fixed while building.
        grading.mIntParam1.setCallback(&gradeRollWord);
        grading.mIntParam2 = makeIntValue(eliteness);
        grading.mIntParam3 = makeIntValue(profileKey);
        Blocks::append(list, "BB_ApplyBuff", &grading);
        ApplyBuffParams elite = Blocks::applyOnBearer("Buff_ActorScaling_Eliteness");
        elite.mIntParam1 = makeIntValue(eliteness);
        elite.mIntParam3 = makeIntValue(profileKey);
        Blocks::append(list, "BB_ApplyBuff", &elite);
        ApplyBuffParams idBuff = Blocks::applyOnBearer("Buff_ActorScaling_IdBuffUnset");
        idBuff.mIntParam3 = makeIntValue(profileKey);
        Blocks::append(list, "BB_ApplyBuff", &idBuff);
        ApplyBuffParams currency = Blocks::applyOnBearer(kCurrencyGrantOnDeath);
        currency.mFloatParam1.setCallback(&currencyWord);
        currency.mFloatParam2 = makeFloatValue(buff->getFloatParam2());
        Blocks::append(list, "BB_ApplyBuff", &currency);
        ApplyBuffParams enemy = Blocks::applyOnBearer("Buff_EnemyActor");
        Blocks::append(list, "BB_ApplyBuff", &enemy);
        // The list is moved into the operation and must not be used afterwards; further child
        // buffs have to be appended above this line.
        held->addBlocks(std::move(list));
    }
    damageBonus(buff, 5.0f, true);
}

void buildHealthCalculator(CBuff* buff)
{
    const int32_t kind = buff->getIntParam1();
    const int32_t eliteness = buff->getIntParam2();
    Kiv::Gameplay::CActor* bearer = buff->getBearer();
    const bool team1 = bearer && bearer->mTeam == 1;
    float health = 0.0f;
    float barrier = 0.0f;
    // Kinds outside 0 to 78 never reach healthAndShield. Health and barrier then stay 0, which
    // leaves the bearer with the minimum health amount below and no barrier operations.
    if (kind < 0 || kind > 78)
        KIV_LOG(Kiv::Base::kLogWarning, "[ActorScaling] Health kind %d out of range", kind);
    else
        EnemyScaling::healthAndShield(kind, eliteness, health, barrier, team1);
    // A negative kind becomes 0 before the cast, since -1 would otherwise wrap to 4294967295.
    const float multiplier = EnemyScaling::damageMultiplier(static_cast<uint32_t>(kind < 0 ? 0 : kind), eliteness);

    if (Kiv::Gameplay::BuffScript* held = buff->appendOperation()) {
        held->addTrigger(Kiv::Gameplay::WhileActiveTrigger());
        // The amount is health less one, but at least 1: health 500 adds 499, while 2, 0.5 and the
        // 0 of a refused kind all add 1.
        modifyAttribute(held, kAttrHealthMax, 0, health - 1.0f > 1.0f ? health - 1.0f : 1.0f);
    }
    if (Kiv::Gameplay::BuffScript* fill = buff->appendOperation()) {
        fill->addTrigger(Kiv::Gameplay::OnApplyTrigger());
        fillResource(fill, kAttrHealth);
    }
    // A bearer without a barrier gets none of these three operations, so the plaque buff is
    // cancelled at the end only for bearers that had one.
    if (barrier > 0.0f) {
        if (Kiv::Gameplay::BuffScript* held = buff->appendOperation()) {
            held->addTrigger(Kiv::Gameplay::WhileActiveTrigger());
            modifyAttribute(held, kAttrBarrierMax, 0, barrier);
        }
        if (Kiv::Gameplay::BuffScript* fill = buff->appendOperation()) {
            fill->addTrigger(Kiv::Gameplay::OnApplyTrigger());
            fillResource(fill, kAttrBarrier);
        }
        if (Kiv::Gameplay::BuffScript* end = buff->appendOperation()) {
            end->addTrigger(Kiv::Gameplay::OnEndTrigger());
            Kiv::Gameplay::CancelBuffParams cancel = Blocks::cancelOnBearer("Buff_PlaqueController_StandardEnemy");
            Blocks::append(end, "BB_CancelBuff", &cancel);
        }
    }
    // The multiplier is turned into a bonus: 1.5 adds 0.5, 1 adds nothing, and a value below 1
    // lowers the damage. Team 1 victims are included here, unlike in the base buff's bonus.
    damageBonus(buff, multiplier - 1.0f, false);
}

void buildRadar(CBuff* buff) { buildRadarOf(buff, &radarOn, &radarOff); }

void buildBossRadar(CBuff* buff) { buildRadarOf(buff, &bossRadarOn, &bossRadarOff); }

void buildPortalsOfPower(CBuff* buff)
{
    // The four states are read once while building and become a constant. A power activated later
    // does not change operations already built.
    const bool active[4] = {LevelVariables::hasActivatedShimmeringPower1(),
                            LevelVariables::hasActivatedShimmeringPower2(),
                            LevelVariables::hasActivatedShimmeringPower3(),
                            LevelVariables::hasActivatedShimmeringPower4()};
    const float bonus = portalBonus(active);
    if (bonus <= 0.0f)
        return;
    if (Kiv::Gameplay::BuffScript* held = buff->appendOperation()) {
        held->addTrigger(Kiv::Gameplay::WhileActiveTrigger());
        // Uses slot 2 of maximum health, apart from slot 0, which the health calculator writes, so
        // the two amounts stay separate entries on one attribute.
        modifyAttribute(held, kAttrHealthMax, 2, bonus);
    }
    if (Kiv::Gameplay::BuffScript* fill = buff->appendOperation()) {
        fill->addTrigger(Kiv::Gameplay::OnApplyTrigger());
        fillResource(fill, kAttrHealth);
    }
}

void buildStatsOnDeath(CBuff* buff)
{
    // Without a tuning row the bearer has no statistics of its own.
    const DesignRecord row(Tuning::rowForActor(buff->getBearer()), kTuningStatistics + 20);
    Kiv::Gameplay::BuffScript* operation = buff->appendOperation();
    if (!operation)
        return;
    // The filter limits the trigger to the bearer's own death; without it, deaths of other actors
    // would count too.
    Kiv::Gameplay::DeathTrigger death;
    death.mFilter.mbVictimIsBearer = 1;
    operation->addTrigger(death);
    BuildingBlockList list;
    // The order of the list matters: select the heroes, count for them, then clear the selection
    // so that it does not remain for later blocks.
    appendSelectHeroes(list);
    appendStat(list, kStatDefeatAny, 1);
    appendStat(list, kStatDefeatAny, 0);
    // The row holds five 32-bit statistic ids in sequence, which is why it is opened with 20 bytes
    // past the offset. Unused entries still append their condition, but with a false flag and an
    // empty else list they count nothing.
    for (uint32_t i = 0; i < 5; ++i) {
        const uint32_t statistic = row.readU32(kTuningStatistics + 4 * i);
        BuildingBlockList then;
        appendStat(then, statistic, 1);
        const bool counted = row.isValid() && statistic != kNoStatistic;
        Blocks::appendIf(list, PositiveValueCondition::makeFlag(counted), std::move(then),
                         BuildingBlockList());
    }
    Blocks::append(list, "BB_ClearSelection", nullptr);
    operation->addBlocks(std::move(list));
}

void buildHiddenArmor(CBuff* buff)
{
    if (Kiv::Gameplay::BuffScript* held = buff->appendOperation()) {
        held->addTrigger(Kiv::Gameplay::WhileActiveTrigger());
        // One point per stack: three stacks give 3 hidden armor, and the amount follows the stack
        // count without a rebuild of the operation.
        modifyAttribute(held, kAttrHiddenArmorAdditive, 0, 1.0f, true);
    }
}

} // namespace Kiv::Solvane::ActorScaling
