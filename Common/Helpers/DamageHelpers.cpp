/*
 * Turns a hit or a heal into a damage record, runs it through the gameplay pipeline and sends out
 * the report actions. dealDamage is the full path: fillDamageRecord resets and fills the record,
 * with fillDamageTerms reading both actors' attributes, and the dispatch then works on that record
 * in place. Copies taken before a dispatch keep the inputs for the request action.
 * applyDamageRecord takes a record that is already filled, and dealHeal builds its own small one.
 */
#include "Common/Helpers/DamageHelpers.h"

#include "KivGameplay/Common/Actions/ActionPostReceiveDamage.h"
#include "KivGameplay/Common/Actions/ActionPostReceiveDamageRequest.h"
#include "KivGameplay/Common/Actions/ActionPostReceiveHeal.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Solvane {

namespace {

using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CAttributeSet;

// A missing set reads as 0 whatever the attribute, so the callers need no null checks of their
// own.
float attributeOf(const CAttributeSet* set, uint32_t id) { return set ? set->getValue(id) : 0.0f; }

const CAttributeSet* attributesOf(const CActor* actor)
{
    return actor ? Kiv::Gameplay::findChild<CAttributeSet>(actor) : nullptr;
}

} // namespace

uint64_t withHitFlag(uint64_t flags)
{
    using namespace DamageCode;
    // Flags of 3 become 0x2003, while 0x4003 already carries a hit flag and comes back unchanged.
    return flags & (kHitFlagDirect | kHitFlagIndirect) ? flags : flags | kHitFlagDirect;
}

void fillDamageTerms(DamageRecord& record, const CActor* attacker, const CActor* target, float bonusScale,
                     bool allowBonuses)
{
    using namespace DamageCode;
    const CAttributeSet* attackerSet = attributesOf(attacker);
    record.mPowerA = attributeOf(attackerSet, kAttackerPowerA);
    // Without allowBonuses these two fields keep whatever the record held; fillDamageRecord resets
    // the record first, so there they stay at their defaults.
    if (allowBonuses) {
        record.mBonus = attributeOf(attackerSet, kAttackerBonus) * bonusScale;
        record.mPower = attributeOf(attackerSet, kAttackerPower);
    }
    const CAttributeSet* targetSet = attributesOf(target);
    record.mFlatReduction = attributeOf(targetSet, kVictimFlatReduction);
    record.mReduction = attributeOf(targetSet, kVictimReduction);
    record.mArmor = attributeOf(targetSet, kVictimArmor);
    record.mArmorA = attributeOf(targetSet, kVictimArmorA);
    record.mReductionA = attributeOf(targetSet, kVictimReductionA);
}

bool applyDamageRecord(DamageRecord& record, bool replicate)
{
    const DamageRecord sent = record;
    if (!Kiv::Gameplay::dispatchDamage(record))
        return false;
    if (replicate)
        Kiv::Gameplay::ActionPostReceiveDamageRequest(sent).execute(false);
    return true;
}

bool fillDamageRecord(const DamageHit& hit, DamageRecord& record)
{
    using namespace DamageCode;
    record = DamageRecord();
    record.mSource.set(hit.mpAttacker);
    record.mTarget.set(hit.mpVictim);
    record.mInstigator.set(hit.mpInstigator);
    const float amount = hit.mScale * hit.mValue;
    record.mBaseAmount[0] = amount;
    record.mBaseAmount[1] = amount;
    // A scale of 1.5 and a value of 20 give 30 and pass. The negated comparison also turns away a
    // NaN amount, which a plain <= test would let through.
    if (!(amount > kMinimumAmount))
        return false;

    fillDamageTerms(record, hit.mpAttacker, hit.mpVictim, hit.mScale, hit.mbAllowBonuses);
    record.mFlags = withHitFlag(hit.mFlags);
    for (int i = 0; i < 3; ++i)
        record.mHitPosition[i] = hit.mHitPosition[i];
    record.mSourceGuid = hit.mSourceGuid;
    // A guid of 0 skips the query and leaves the hit marked as not simulated.
    record.mbSimulated = hit.mSourceGuid && Kiv::Gameplay::shouldSimulateActor(hit.mSourceGuid) ? 1 : 0;
    return true;
}

DamageOutcome dealDamage(const DamageHit& hit)
{
    DamageOutcome outcome;
    if (!hit.mpVictim || !fillDamageRecord(hit, outcome.mRecord))
        return outcome;
    const bool reportsToAuthority = Kiv::Gameplay::isNetworkedNonHost();
    const DamageRecord beforeDispatch = outcome.mRecord;
    if (!Kiv::Gameplay::dispatchDamage(outcome.mRecord))
        return outcome;
    outcome.mbDispatched = true;

    Kiv::Gameplay::ActionPostReceiveDamage(outcome.mRecord).execute(reportsToAuthority);
    if (reportsToAuthority) {
        // The request pairs the untouched inputs with the results of the local dispatch, so it
        // carries both the hit as it went in and what this peer made of it.
        outcome.mRequest = beforeDispatch;
        outcome.mRequest.mReportedResult[0] = outcome.mRecord.mResult[0];
        outcome.mRequest.mReportedResult[1] = outcome.mRecord.mResult[1];
        Kiv::Gameplay::ActionPostReceiveDamageRequest(outcome.mRequest).execute(false);
        outcome.mbRequested = true;
    }
    return outcome;
}

bool dealHeal(const HealRecord& heal, CActor* target)
{
    if (!target || !(heal.mAmount > 0.0f))
        return false;
    DamageRecord record;
    record.mSource = heal.mSource;
    record.mTarget.set(target);
    record.mFlags = static_cast<uint32_t>(heal.mKind);
    // The heal amount goes straight into the result fields and no attribute terms are filled, so
    // armour and reductions stay at their defaults.
    record.mResult[0] = heal.mAmount;
    record.mResult[1] = heal.mAmount;
    if (!Kiv::Gameplay::dispatchHeal(record))
        return false;
    Kiv::Gameplay::ActionPostReceiveHeal(Kiv::Gameplay::ActorReference(heal.mSource), Kiv::Gameplay::ActorReference(target),
                                         heal.mAmount)
        .execute(Kiv::Gameplay::isNetworkedNonHost());
    return true;
}

} // namespace Kiv::Solvane
