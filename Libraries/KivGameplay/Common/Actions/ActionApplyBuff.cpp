#include "KivGameplay/Common/Actions/ActionApplyBuff.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"

namespace Kiv::Gameplay {

namespace {

// The name of the buff definition whose name hashes to the hash: the
// design-data record's when there is one, else the linked builder record's.
const char* findBuffName(uint32_t hash, const BuffDescriptor* descriptor)
{
    if (descriptor && descriptor->mpName && Kiv::Base::hashFnv1a(descriptor->mpName) == hash)
        return descriptor->mpName;
    for (const BuffDefinitionRecord* record = getBuffDefinitionList(); record; record = record->mpNext) {
        if (record->mpName && Kiv::Base::hashFnv1a(record->mpName) == hash)
            return record->mpName;
    }
    return nullptr;
}

// The instigator's world id: the live actor's, the GUID a reference still
// holds when it finds no actor, else 0.
uint64_t instigatorGuid(ActorReference& instigator)
{
    const uint64_t held = instigator.isGuid() ? instigator.guid() : 0;
    if (CActor* actor = instigator.resolve())
        return getWorldId(actor);
    return held;
}

} // namespace

void ActionApplyBuff::apply()
{
    CActor* target = mTarget.resolve();
    if (!target || !findChild<CBuffSet>(target))
        return;
    const auto* descriptor = static_cast<const BuffDescriptor*>(findNamedDefinition(mBuffHash, "*AllBuffs*"));
    const char* name = findBuffName(mBuffHash, descriptor);
    if (!name || !findBuffBuilder(mBuffHash))
        return;
    const bool persistent = descriptor && descriptor->mbPersistent;
    if (!persistent && (getWorldFlags(target) & CAbility::kActorDead))
        return;

    BuffApplication application;
    application.mSourceActorId = instigatorGuid(mInstigator);
    application.mpDefinition = descriptor;
    application.mDefinitionKey = mDesignKey;
    application.mInitialStacks = mStacks;
    application.mDuration = mDuration;
    application.mFloats[0] = mFloatParam1;
    application.mFloats[1] = mFloatParam2;
    application.mFloats[2] = mFloatParam3;
    application.mWords[0] = static_cast<uint32_t>(mIntParam1);
    application.mWords[1] = static_cast<uint32_t>(mIntParam2);
    application.mWords[2] = static_cast<uint32_t>(mIntParam3);
    application.mWords[3] = static_cast<uint32_t>(mIntParam4);
    application.mOptionWord = mUserWord;
    application.mAuthorityActorId = mSourceActorGuid;
    application.mWorldId = mBuffGuid;
    CBuff* buff = applyBuffByName(target, name, application);
    mbApplied = 1;
    if (buff) {
        buff->mUserValue2 = mSourceActorGuid;
        mBuffGuid = getWorldId(buff);
    }
}

void ActionApplyBuff::replicate()
{
    if (!mbApplied || mBuffGuid == 0 || !mTarget.resolve())
        return;
    const bool basic = mFloatParam1 == 0.0f && mFloatParam2 == 0.0f && mFloatParam3 == 0.0f && mIntParam1 == 0 &&
                       mIntParam2 == 0 && mIntParam3 == 0 && mIntParam4 == 0;
    sendPacket(basic ? "PktApplyBuffBasic" : "PktApplyBuff", mOriginPeer < 0 ? -1 : mOriginPeer);
}

} // namespace Kiv::Gameplay
