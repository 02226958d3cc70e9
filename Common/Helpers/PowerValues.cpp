/*
 * Turns tuning rows and buff stacks into the numbers, rolls and picks that power and upgrade buffs
 * ask for. The float level values share one path: powerLevel yields a level from stacks,
 * groupByLevel loads the row, and entryByLevel picks one of three neighbouring entries. Upgrade
 * values instead read a permanent-upgrade record, whose text names the buff whose stacks count.
 * The list functions resolve design-list names to rewards and from there to buffs on the bearer.
 * Results are computed anew at each call, so they follow the current stacks.
 */
#include "Common/Helpers/PowerValues.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RewardHelpers.h"

#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/Components/ComponentPool.h"
#include "Common/Statics/GameStatics.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivRTTI/Schema/Engine/EngineTypes.h"
#include "KivRTTI/Schema/TypeInfo.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Kiv::Solvane {

namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::EvalContext;
namespace Rows = DesignRows;

constexpr int32_t kBuffPool = 0;

// Keys of tuning rows and design lists in the pool. They are not interchangeable with the
// buff-name hashes below, which are looked up on the bearer.
constexpr uint32_t kMasteryLuckRow = 0x17a2ba79u;
constexpr uint32_t kQuickStudyRow = 0x7d07943du;
constexpr uint32_t kCalibrationRow = 0x8a04fd4cu;
constexpr uint32_t kLastStandRow = 0xfe537d41u;
constexpr uint32_t kUpgradablePowerList = 0xf1363267u;
constexpr uint32_t kCancelableBuffList = 0xb292c7afu;

constexpr uint32_t kMasteryLuck = hashFnv1a("Buff_Mastery_Yuskavarin_005");
constexpr uint32_t kQuickStudy = hashFnv1a("Buff_Metal_009_QuickStudy");
constexpr uint32_t kCalibration = hashFnv1a("Buff_Metal_010_SystemCalibration");
constexpr uint32_t kCalibrationCharges = hashFnv1a("Buff_Metal_010_SystemCalibration_ChargeStacks");
constexpr uint32_t kLastStand = hashFnv1a("Buff_Metal_021_LastStandProtocol");
constexpr uint32_t kAncientScroll = hashFnv1a("Buff_PermaUpgrade_Artifact_024_AncientScroll_Payload");

// Entries of the metal rows.
constexpr uint32_t kMetalBaseEntry = 12;
// First of three level entries: levels 1, 2 and 3 read 17, 18 and 19, the same entries that
// group4ByLevel reads.
constexpr uint32_t kMetalLevelEntry = 17;
// Read from the calibration row itself; it caps the calibration part of the bonus, not the whole
// bonus.
constexpr uint32_t kCalibrationCapEntry = 8;

// Rewards whose progress gates are tested.
constexpr int32_t kGatedRewardKind = 5;

// Entry (first + level - 1) for levels 1 to 3; 0 for any other level.
float entryByLevel(const DesignRecord& row, uint32_t first, int32_t level)
{
    // The range test comes before the cast: level 0 would otherwise wrap to a huge unsigned
    // offset. With first = 5, level 3 reads entry 7.
    return level >= 1 && level <= 3 ? Rows::entry(row, first + uint32_t(level - 1)) : 0.0f;
}

float groupByLevel(EvalContext& context, uint32_t rowKey, uint32_t levelBuff, uint32_t first)
{
    const DesignRecord row = Rows::powerStats(kBuffPool, rowKey);
    return entryByLevel(row, first, PowerValues::powerLevel(context, levelBuff));
}

const Kiv::Gameplay::CBuffSet* buffsOf(CActor* actor)
{
    return actor ? Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(actor) : nullptr;
}

// The names of a design list, in order.
template <class Fn>
void forEachListedName(uint32_t key, Fn fn)
{
    for (const char* name : Rows::listedNames(kBuffPool, key))
        fn(name);
}

} // namespace

namespace PowerValues {

// The level is the raw stack count and is not clamped to 3. A bearer with 4 stacks has level 4,
// for which the level readers give 0 and not the level 3 value.
int32_t powerLevel(EvalContext& context, uint32_t levelBuff)
{
    if (levelBuff != 0)
        return UpgradeValues::stacksOf(context.getBearer(), levelBuff);
    const Kiv::Gameplay::CBuff* buff = context.getOwnerBuff();
    return buff ? int32_t(buff->getStackCount()) : 0;
}

bool chanceSucceeds(EvalContext& context, uint32_t rowKey, uint32_t levelBuff)
{
    const float chance = groupByLevel(context, rowKey, levelBuff, 1);
    // The roll is drawn even when the level gives a chance of 0, so the random source advances by
    // one draw per call whatever the outcome. A chance of 0.25 loses to a roll of 0.30, but wins
    // if luck of 0.10 lowers that roll to 0.20.
    return chance >= chanceRoll(context);
}

float group1ByLevel(EvalContext& context, uint32_t rowKey, uint32_t levelBuff)
{
    return groupByLevel(context, rowKey, levelBuff, 5);
}

float group2ByLevel(EvalContext& context, uint32_t rowKey, uint32_t levelBuff)
{
    return groupByLevel(context, rowKey, levelBuff, 9);
}

float group3ByLevel(EvalContext& context, uint32_t rowKey, uint32_t levelBuff)
{
    return groupByLevel(context, rowKey, levelBuff, 13);
}

float group4ByLevel(EvalContext& context, uint32_t rowKey, uint32_t levelBuff)
{
    return groupByLevel(context, rowKey, levelBuff, 17);
}

int32_t intGroup5ByLevel(EvalContext& context, uint32_t rowKey, uint32_t levelBuff)
{
    const int32_t level = powerLevel(context, levelBuff);
    const DesignRecord row = Rows::powerStats(kBuffPool, rowKey);
    // Base 20 plus the level, where the float groups use first + level - 1: level 1 reads int
    // entry 21 and level 3 reads 23.
    return level >= 1 && level <= 3 ? Rows::intEntry(row, 20 + uint32_t(level)) : 0;
}

float chanceRoll(EvalContext& context)
{
    const float roll = GameRandom::unit();
    const Kiv::Gameplay::CBuffSet* buffs = buffsOf(context.getBearer());
    if (!buffs || !buffs->hasBuff(kMasteryLuck))
        return roll;
    // Luck is subtracted from the roll and not added to the chance, so every comparison against
    // this roll profits alike. The result is not clamped and can drop below 0.
    return roll - Rows::entry(Rows::powerStats(kBuffPool, kMasteryLuckRow), 0);
}

float upgradeValuePerStack(CActor* actor, uint32_t upgradeKey, int32_t field)
{
    const DesignRecord upgrade = Rows::permaUpgrade(kBuffPool, upgradeKey);
    const uint32_t buff = Rows::textHash(upgrade, PermaUpgradeLayout::kBuffName);
    // A record that names no buff has hash 0; it counts as 0 stacks without searching the actor,
    // so each field then gives 0.
    const float stacks = buff ? float(UpgradeValues::stacksOf(actor, buff)) : 0.0f;
    switch (field) {
    case 1:
        return stacks * upgrade.readF32(PermaUpgradeLayout::kBonus);
    case 2:
        return stacks * upgrade.readF32(PermaUpgradeLayout::kValue2);
    case 3:
        return stacks * upgrade.readF32(PermaUpgradeLayout::kValue3);
    default:
        return 0.0f;
    }
}

} // namespace PowerValues

namespace PermaUpgrade {

// Works out a chance from the first value and the step for further levels. With a first value of
// 0.10 and a second of 0.05, level 3 gives 0.10 + 0.05 x 2 = 0.20. With a second value of 0 the
// first is multiplied instead, so level 3 gives 0.30.
float chance(CActor* actor, uint32_t upgradeKey)
{
    const DesignRecord upgrade = Rows::permaUpgrade(kBuffPool, upgradeKey);
    const uint32_t buff = Rows::textHash(upgrade, PermaUpgradeLayout::kBuffName);
    const int32_t level = buff ? UpgradeValues::stacksOf(actor, buff) : 0;
    // Level 0 must leave here: the formula below would give first - second for it, not 0.
    if (level <= 0)
        return 0.0f;
    const float first = upgrade.readF32(PermaUpgradeLayout::kBonus);
    const float second = upgrade.readF32(PermaUpgradeLayout::kValue2);
    const float value = second == 0.0f ? first * float(level) : first + second * float(level - 1);
    return std::min(value, 1.0f);
}

} // namespace PermaUpgrade

namespace PowerValues {

int32_t upgradeValuePerStackInt(CActor* actor, uint32_t upgradeKey, int32_t field)
{
    // Truncates after multiplying by the stacks, so fractions add up first: 3 stacks of 0.5 make
    // 1.5 and give 1, not 0.
    return Rows::truncToInt(upgradeValuePerStack(actor, upgradeKey, field));
}

// Computes base x (1 + bonus + last-stand share) x scroll scale. Take base 100, quick study 0.10,
// calibration 0.02 with 10 charges capped at 0.15, last stand 0.50 at 60% health, and scale 2. The
// bonus is 0.15 + 0.10 = 0.25, the last-stand share 0.50 x 0.50 = 0.25, and the value 150 x 2 =
// 300. The returned mBonus is 0.25: it leaves out both last stand and the scale.
MetalValue metalScaledValue(EvalContext& context, uint32_t rowKey)
{
    const DesignRecord row = Rows::powerStats(kBuffPool, rowKey);
    const DesignRecord quickRow = Rows::powerStats(kBuffPool, kQuickStudyRow);
    const DesignRecord calibrationRow = Rows::powerStats(kBuffPool, kCalibrationRow);
    const DesignRecord lastStandRow = Rows::powerStats(kBuffPool, kLastStandRow);

    CActor* bearer = context.getBearer();
    const int32_t quickStacks = UpgradeValues::stacksOf(bearer, kQuickStudy);
    const int32_t calibrationStacks = UpgradeValues::stacksOf(bearer, kCalibration);
    const int32_t charges = UpgradeValues::stacksOf(bearer, kCalibrationCharges);
    const int32_t lastStandStacks = UpgradeValues::stacksOf(bearer, kLastStand);

    float scale = 1.0f;
    const Kiv::Gameplay::CBuffSet* buffs = buffsOf(bearer);
    // Without the scroll the scale stays 1. With it the buff's integer parameter replaces the
    // scale outright, so a parameter of 0 makes the whole value 0.
    if (const Kiv::Gameplay::CBuff* scroll = buffs ? buffs->findByTag(kAncientScroll, 0) : nullptr)
        scale = float(scroll->getIntParam1());

    const float quick = entryByLevel(quickRow, kMetalLevelEntry, quickStacks);
    // Calibration's own stacks choose the per-charge amount and a separate buff counts the
    // charges, so no charges means no calibration bonus at any level.
    const float calibration = entryByLevel(calibrationRow, kMetalLevelEntry, calibrationStacks) * float(charges);
    const float last = entryByLevel(lastStandRow, kMetalLevelEntry, lastStandStacks);
    const float bonus = std::min(calibration, Rows::entry(calibrationRow, kCalibrationCapEntry)) + quick;

    // Health fraction; a maximum of 0 (or no attribute set) counts as none.
    float health = 0.0f;
    if (const auto* attributes = bearer ? Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(bearer) : nullptr) {
        const float maximum = attributes->getValue(1);
        if (maximum != 0.0f)
            health = attributes->getValue(0) / maximum;
    }

    const float base = Rows::entry(row, kMetalBaseEntry);
    // Counting from 1.1 leaves a share of 0.1 at full health, and the full share of 1 is reached
    // at 10% health already. Without an attribute set health is 0, which also gives the full
    // share.
    const float missing = std::min(1.1f - health, 1.0f);
    const float value = (base + base * (bonus + last * missing)) * scale;
    return {value, base, bonus};
}

float guardedQuotient(float numerator, float divisor, const char* recordName)
{
    const float quotient = divisor > 0.0f ? numerator / divisor : 0.0f;
    // The negated comparison also catches a NaN divisor, which "divisor <= 0" would let through.
    // The finite test catches a quotient that overflows, or a numerator that is itself NaN or
    // infinite.
    if (!(divisor > 0.0f) || !std::isfinite(quotient)) {
        KIV_LOG(Kiv::Base::kLogError, "Power values: %s divides by %g", recordName ? recordName : "(no record)",
                double(divisor));
        return 0.0f;
    }
    return quotient;
}

uint32_t resetPowerCounters(Kiv::Gameplay::LevelLogicRunContext&)
{
    std::vector<Kiv::Gameplay::Component*> buffs(256);
    uint32_t count = 0;
    for (;;) {
        count = Kiv::Gameplay::enumerateComponents(buffs.data(), uint32_t(buffs.size()),
                                                   Kiv::Gameplay::CBuff::sTypeIndex, false);
        // A full buffer may mean that more buffs exist than fitted, so only a count below the size
        // is taken as complete. Exactly 256 buffs lead to a second pass with 512 slots.
        if (count < buffs.size())
            break;
        buffs.resize(buffs.size() * 2);
    }
    for (uint32_t i = 0; i < count; ++i) {
        auto* buff = static_cast<Kiv::Gameplay::CBuff*>(buffs[i]);
        // The lookup comes first so that only buffs already holding the variable are written to;
        // the others do not gain one.
        if (buff && buff->mVariables.find(kBuffVar_Aux, false))
            Kiv::Gameplay::ScriptVariables::applyToTable(&buff->mVariables, 1, kBuffVar_Aux, int32_t(0));
    }
    return 1;
}

} // namespace PowerValues

namespace PowerUpgrades {

// Collects every eligible buff before drawing, so each entry has the same weight, though a buff
// reached through two list names counts twice. The result is the hash of the buff's name, not the
// key of the reward.
uint32_t pickUpgradable(CActor* bearer)
{
    std::vector<uint32_t> candidates;
    forEachListedName(kUpgradablePowerList, [&](const char* name) {
        // The list names rewards, while stacks belong to buffs, so each name is hashed to find the
        // reward and the reward's own name gives the buff.
        const RewardDefinitionView reward = RewardDefinitionView::find(hashFnv1a(name));
        const uint32_t buff = reward.nameHash();
        if (!buff || !Kiv::Gameplay::hasBuffStacks(bearer, buff, 1))
            return;
        // Progress gates are tested for this one kind only; rewards of other kinds stay candidates
        // whatever their conditions say.
        if (reward.kind() == kGatedRewardKind && !reward.conditionsAccept())
            return;
        if (reward.record().readI32(RewardLayout::kTargetStacks) == Kiv::Gameplay::getBuffStacks(bearer, buff))
            return;
        candidates.push_back(buff);
    });
    // Leaves before the draw, since a pick among 0 entries has no valid index.
    if (candidates.empty())
        return 0;
    return candidates[uint32_t(GameRandom::pick(int(candidates.size())))];
}

uint32_t pickUpgradable(EvalContext& context) { return pickUpgradable(context.getBearer()); }

// Runs a full pick and so draws from the random source whenever there is a candidate. A later
// pickedPower draws again and may name a different buff.
bool hasUpgradable(EvalContext& context) { return pickUpgradable(context) != 0; }

Kiv::Gameplay::ValueWord pickedPower(EvalContext& context) { return {pickUpgradable(context), 0}; }

void cancelListedBuffs(CActor* bearer)
{
    // Walks the design list and not the bearer's buff set, so cancelling a buff does not disturb
    // the iteration. Stacks are checked anew for each name, so a buff that an earlier cancel
    // removed is passed over.
    forEachListedName(kCancelableBuffList, [&](const char* name) {
        const uint32_t buff = RewardDefinitionView::find(hashFnv1a(name)).nameHash();
        if (!buff || !Kiv::Gameplay::hasBuffStacks(bearer, buff, 1))
            return;
        Kiv::Gameplay::ActionCancelBuff cancel(Kiv::Gameplay::ActorReference(bearer), buff);
        cancel.execute(false);
    });
}

void cancelListedBuffs(EvalContext& context) { cancelListedBuffs(context.getBearer()); }

} // namespace PowerUpgrades

} // namespace Kiv::Solvane
