#pragma once
// The game's damage and heal code. A hit is described by its two actors,
// the scale and value of its amount, its kind and whether the attacker's
// bonuses count; the code fills the damage record from both actors'
// attributes, sends it through the damage pipeline and reports it. A heal
// goes through the heal pipeline (delivered as MsgReceiveHeal) and is
// reported by the heal report action.
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class Component;
}

namespace Kiv::Solvane {

// The game's damage record is the pipeline's record.
using DamageRecord = Kiv::Gameplay::DamageRecord;

struct HealRecord {
    Kiv::Gameplay::WeakHandle mSource; // may be empty
    int32_t mKind = 0;
    float mAmount = 0.0f;
};

namespace DamageCode {

// Amounts at or below this deal nothing.
constexpr float kMinimumAmount = 0.01f;
// Hit flags: the hit is marked as one that may be blocked by neither.
constexpr uint64_t kHitFlagDirect = 0x2000;
constexpr uint64_t kHitFlagIndirect = 0x4000;

// The attributes the record is filled from (the default schema's ids).
constexpr uint32_t kAttackerBonus = kAttributeDamageBonusAdditive;
constexpr uint32_t kAttackerPower = kAttributeDamageBonusMultiplicative;
constexpr uint32_t kAttackerPowerA = kAttributeHiddenDamageBonusMultiplicative;
constexpr uint32_t kVictimFlatReduction = kAttributeDamageReductionAdditive;
constexpr uint32_t kVictimReduction = kAttributeDamageReductionMultiplicative;
constexpr uint32_t kVictimArmor = kAttributeArmorAdditive;
constexpr uint32_t kVictimArmorA = kAttributeHiddenArmorAdditive;
constexpr uint32_t kVictimReductionA = kAttributeHiddenDamageReductionMultiplicative;

} // namespace DamageCode

struct DamageHit {
    Kiv::Gameplay::CActor* mpAttacker = nullptr; // may be null
    Kiv::Gameplay::CActor* mpVictim = nullptr;
    Kiv::Gameplay::WeakTarget* mpInstigator = nullptr; // the shot or ability; may be null
    float mScale = 1.0f;
    float mValue = 0.0f;
    uint64_t mFlags = 0; // the kind in the low word, hit flags above
    float mHitPosition[3] = {};
    uint64_t mSourceGuid = 0; // the attributing player actor
    bool mbAllowBonuses = false;
};

// What one hit did: whether it was dispatched, the record as dispatched and,
// on a peer that reports to the authority, the request's record.
struct DamageOutcome {
    bool mbDispatched = false;
    bool mbRequested = false;
    DamageRecord mRecord;
    DamageRecord mRequest;
};

// The flags with the direct-hit flag added when neither hit flag is set.
uint64_t withHitFlag(uint64_t flags);
// The attribute terms of the record: the attacker's hidden power always,
// its bonus (times bonusScale) and power only with allowBonuses; the
// target's armours and reductions. An actor without a CAttributeSet (or
// none) leaves its terms 0.
void fillDamageTerms(DamageRecord& record, const Kiv::Gameplay::CActor* attacker,
                     const Kiv::Gameplay::CActor* target, float bonusScale, bool allowBonuses);
// Applies a filled record: keeps a copy, runs the damage pipeline on the
// record, and with replicate sends the copy (as it was before the pipeline
// ran) to every peer as the damage request. False when the target is gone.
bool applyDamageRecord(DamageRecord& record, bool replicate);

// Fills the record from the hit and the actors' attributes; false (the
// record half filled) when the amount is not above the minimum.
bool fillDamageRecord(const DamageHit& hit, DamageRecord& record);
// Fills, dispatches and reports the hit. On the authority the report is
// replicated; on a networked peer that is not the host it stays local and
// the authority gets a request built from the record as it was before the
// dispatch, carrying the dispatched amounts as its reported result.
DamageOutcome dealDamage(const DamageHit& hit);

// Sends the heal to the target through the heal pipeline, then reports it
// (locally only on a networked peer that is not the host). False when the
// target is gone or the amount is not above 0.
bool dealHeal(const HealRecord& heal, Kiv::Gameplay::CActor* target);

} // namespace Kiv::Solvane
