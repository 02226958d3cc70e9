/*
 * Carries a complete damage record to the process that may deal it. Apply feeds the record to the
 * damage pipeline under remote authority and otherwise does nothing, while replicate packs it into
 * a byte tail behind the two actors and the base amounts.
 */
#include "KivGameplay/Common/Actions/ActionPostReceiveDamageRequest.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Gameplay {

namespace {

uint64_t worldIdOf(const WeakHandle& handle)
{
    // Resolving works on a copy, so the const record keeps its handle unchanged.
    WeakHandle copy = handle;
    Component* component = copy.resolve();
    return component ? getWorldId(component) : 0;
}

} // namespace

void ActionPostReceiveDamageRequest::apply()
{
    if (isRemoteAuthority())
        dispatchDamage(mDamage);
}

void ActionPostReceiveDamageRequest::replicate()
{
    // The flags, the hit position, the eight modifier terms, both result
    // pairs and the source GUID, in record order.
    const DamageRecord& r = mDamage;
    // The writes below fill 76 bytes: 8 for the flags, 15 floats of 4, and 8 for the GUID, which
    // starts at offset 68. A field added to the list needs a larger tail and a matching reader.
    uint8_t tail[kReceiveDamageRecordTail] = {};
    uint8_t* at = tail;
    Kiv::Base::writeU64(at, r.mFlags);
    at += 8;
    const float floats[] = {r.mHitPosition[0], r.mHitPosition[1], r.mHitPosition[2], r.mBonus, r.mPower,
                            r.mFlatReduction,  r.mReduction,      r.mArmor,          r.mArmorA, r.mPowerA,
                            r.mReductionA,     r.mResult[0],      r.mResult[1],      r.mReportedResult[0],
                            r.mReportedResult[1]};
    for (float value : floats) {
        Kiv::Base::writeF32(at, value);
        at += 4;
    }
    Kiv::Base::writeU64(at, r.mSourceGuid);
    sendReceiveDamage(-1, worldIdOf(r.mSource), worldIdOf(r.mTarget), r.mBaseAmount[0], r.mBaseAmount[1], tail);
}

} // namespace Kiv::Gameplay
