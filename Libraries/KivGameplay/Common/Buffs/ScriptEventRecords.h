#pragma once
// The records that buff events carry (their addresses travel in the event's
// argument word): a damage instance, an actor's death and a custom event.
// Only the fields the triggers read are named.
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;

// One hit, as the damage pipeline (Components/DamagePipeline.h) reads and
// writes it: the base the pipeline needs, then the game's fields that the
// damage triggers read. Lane A and lane B are two readings of the same hit;
// the game sets both base amounts alike.
struct DamageRecord {
    WeakHandle mSource;     // the attacking actor
    WeakHandle mTarget;     // the victim
    WeakHandle mInstigator; // the component that caused the hit
    float mBaseAmount[2] = {};
    uint64_t mFlags = 0;
    float mHitPosition[3] = {};
    float mBonus = 0.0f;         // added to the amount before multiplying
    float mPower = 0.0f;         // multiplier bonus of both lanes
    float mFlatReduction = 0.0f; // subtracted after the reductions
    float mReduction = 0.0f;     // fractional reduction of both lanes
    float mArmor = 0.0f;         // armour of both lanes
    float mArmorA = 0.0f;        // extra armour of lane A
    float mPowerA = 0.0f;        // extra multiplier bonus of lane A
    float mReductionA = 0.0f;    // extra fractional reduction of lane A
    float mResult[2] = {};       // working, then final amounts of lanes A and B
    // The final amounts as the reporting side computed them; the pipeline
    // leaves them alone.
    float mReportedResult[2] = {};
    uint64_t mSourceGuid = 0; // the actor on whose behalf the hit runs
    uint8_t mbSimulated = 0;  // this process simulates that actor

    // The game's fields.
    const char* mpName = nullptr;
    uint32_t mSourceAbilityId = 0;

    // The final amount of lane A.
    float amount() const { return mResult[0]; }
};

struct DeathRecord {
    CActor* mpVictim = nullptr;
    CActor* mpKiller = nullptr; // null when nobody killed the victim
    uint32_t mWord = 0;
};

// Written by the block that raises a custom event; with carries values set
// the five values go into the buff's apply parameters of the same names.
struct CustomEventRecord {
    uint64_t mAuthorityActorId = 0;
    uint8_t mbCarriesValues = 0;
    uint32_t mWord1 = 0;
    uint32_t mWord2 = 0;
    float mFloat1 = 0.0f;
    float mFloat2 = 0.0f;
    uint32_t mWord3 = 0;
};

} // namespace Kiv::Gameplay
