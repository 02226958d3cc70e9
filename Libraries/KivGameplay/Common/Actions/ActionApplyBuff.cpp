#include "KivGameplay/Common/Actions/ActionApplyBuff.h"

#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/World/Definitions.h"

namespace Kiv::Gameplay {

void ActionApplyBuff::apply()
{
    CActor* target = mTarget.resolve();
    CBuffSet* set = target ? findChild<CBuffSet>(target) : nullptr;
    if (!set)
        return;
    const auto* descriptor = static_cast<const BuffDescriptor*>(findNamedDefinition(mBuffHash, "*AllBuffs*"));
    if (!descriptor)
        return;
    if (!descriptor->mbPersistent && (getWorldFlags(target) & CAbility::kActorDead))
        return;
    // An application asking for the buff's own duration takes the record's
    // default one where it gives one; the replicated apply carries the
    // resolved time, so every peer runs the same countdown.
    if (mDuration < 0.0f && descriptor->getDefaultDuration() > 0.0f)
        mDuration = descriptor->getDefaultDuration();

    BuffApplyArgs args;
    args.mInstigatorId = actorGuidOf(mInstigator);
    args.mpDescriptor = descriptor;
    args.mDataKey = mDesignKey;
    args.mStacks = mStacks;
    args.mIntParam1 = mIntParam1;
    args.mIntParam2 = mIntParam2;
    args.mDuration = mDuration;
    args.mFloatParam1 = mFloatParam1;
    args.mFloatParam2 = mFloatParam2;
    args.mFloatParam3 = mFloatParam3;
    args.mIntParam3 = mIntParam3;
    args.mIntParam4 = mIntParam4;
    args.mUserValue = mUserWord;
    args.mWorldId = mBuffGuid;
    args.mUserValue2 = mSourceActorGuid;
    bool created = false;
    CBuff* buff = set->applyBuff(created, args, &mEndedBuffGuid);
    mbApplied = 1;
    if (buff)
        mBuffGuid = getWorldId(buff);
}

void ActionApplyBuff::replicate()
{
    if (!mbApplied || !mTarget.resolve())
        return;
    // A reapply that ended the buff: the peers hold the buff still and learn
    // of its end as of any cancel by id.
    if (mEndedBuffGuid != 0) {
        sendCancelBuff(-1, mEndedBuffGuid, actorGuidOf(mTarget), mSourceActorGuid, mOriginPeer < 0 ? -1 : mOriginPeer);
        return;
    }
    if (mBuffGuid == 0)
        return;
    ApplyBuffFields fields;
    fields.mBuffId = mBuffGuid;
    fields.mSource = actorGuidOf(mInstigator);
    fields.mTarget = actorGuidOf(mTarget);
    fields.mDefinitionHash = mBuffHash;
    fields.mA = mDesignKey;
    fields.mB = mDuration;
    fields.mC = static_cast<int16_t>(mStacks);
    fields.mD = static_cast<int16_t>(mIntParam1);
    fields.mE = static_cast<int16_t>(mIntParam2);
    fields.mF = mFloatParam1;
    fields.mG = mFloatParam2;
    fields.mH = mFloatParam3;
    fields.mI = static_cast<uint32_t>(mIntParam3);
    fields.mJ = static_cast<uint32_t>(mIntParam4);
    fields.mHeader = mSourceActorGuid;
    sendApplyBuff(-1, fields, mOriginPeer < 0 ? -1 : mOriginPeer);
}

} // namespace Kiv::Gameplay
