// The actions that change one actor's state on every machine: abilities
// enabled or disabled by id or slot, abilities selected by name, the switch
// between an actor's forms and a capture point's state.
#include "Common/Actions/ActorStateActions.h"

#include "Common/Actions/AbilitySlots.h"
#include "Common/Components/CActorDelegate.h"
#include "Common/Components/CCapturePoint.h"
#include "Common/Components/CSolvaneAbilitySynchronizationHelper.h"
#include "Common/Components/CTransformation.h"
#include "Common/Helpers/ComponentFlags.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Solvane {

using namespace Kiv::Gameplay;

namespace {

uint32_t nameHashOf(const CAbility* ability)
{
    const char* name = ability->mpDefinition ? ability->mpDefinition->mpName : nullptr;
    return name && *name ? Kiv::Base::hashFnv1a(name) : 0;
}

} // namespace

// ---- enabling and disabling abilities ----

void ActionSetAbilityEnabled::apply()
{
    CActor* actor = mTarget.resolve();
    if (!actor)
        actor = ActorHelpers::getLocalPlayerActor(0, true);
    if (!actor)
        return;
    // A helper on its way out (every slot was enabled) is replaced by a new
    // one.
    auto* helper = findChild<CSolvaneAbilitySynchronizationHelper>(actor);
    if (isServer() && (!helper || helper->isPendingDestroy()))
        createComponent(actor, CSolvaneAbilitySynchronizationHelper::sTypeIndex);
    auto* set = findChild<CAbilitySet>(actor);
    if (!set)
        return;

    const uint32_t key = mbBySlot ? abilitySlotHash(mSlotIndex & 0xff) : mAbilityId;
    CAbility* ability = key ? set->findAbility(key) : nullptr;
    if (!ability)
        return;
    uint32_t slot = mSlotIndex;
    if (!mbBySlot) {
        slot = abilitySlotOfHash(mAbilityId);
        if (slot == kNoAbilitySlot)
            slot = abilitySlotOfHash(set->getKeyOfAbility(ability->getId()));
    }
    // Applying the same state twice (a local block, then the server's
    // packet) leaves the ability as once: only a change is sent.
    const bool disable = mbEnabled == 0;
    if (disable != ability->isDisabled())
        sendToChildren(actor, CAbilitySet::kMsgSetAbilityDisabled, key, int32_t(disable ? 1 : 0));
    if (!mbBySlot && slot == kNoAbilitySlot)
        return;
    raiseGameEvent(CSolvaneAbilitySynchronizationHelper::kOnSetAbilitySlotEnabled, actor, slot,
                   uint32_t(ability->isDisabled() ? 0 : 1));
    mbApplied = 1;
}

void ActionSetAbilityEnabled::replicate()
{
    CActor* target = mbApplied && isSet(mTarget) ? mTarget.resolve() : nullptr;
    const PeerInfo* peer = target ? PeerInfoManager::findByActor(getWorldId(target)) : nullptr;
    // Only the target's own peer hears it; the local player's record has no
    // connection.
    if (!peer || peer->mbIsLocal || peer->mPeerId < 0)
        return;
    const uint8_t flags = uint8_t((mbBySlot ? kAbilityBySlotBit : 0) | (mbEnabled ? kAbilityEnabledBit : 0));
    sendSetAbilityEnabled(peer->mPeerId, mbBySlot ? mSlotIndex : mAbilityId, flags);
}

// ---- selecting abilities by name ----

void ActionSelectAbilityByName::apply()
{
    CActor* target = mActor.resolve();
    auto* delegate = target ? findChild<CActorDelegate>(target) : nullptr;
    CActor* actor = delegate ? findActor(delegate->parent()) : nullptr;
    auto* set = actor ? findChild<CAbilitySet>(actor) : nullptr;
    if (!set)
        return;
    for (Component* child = set->firstChild(); child;) {
        Component* next = child->nextSibling();
        if (auto* ability = componentAs<CAbility>(child)) {
            if (hasComponentFlags(ability, 0x1))
                setComponentFlags(ability, 0x1, false);
            else if (nameHashOf(ability) == mAbilityHash)
                setComponentFlags(ability, 0x1, true);
        }
        child = next;
    }
}

void ActionSelectAbilityByName::replicate() {}

// ---- switching forms ----

void ActionTransform::apply()
{
    CActor* actor = mActor.resolve();
    if (auto* transformation = actor ? findChild<CTransformation>(actor) : nullptr)
        transformation->toggle();
}

void ActionTransform::replicate()
{
    if (!mActor.resolve())
        return;
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, wireActorId(mActor));
    sendBroadcast(packet, kPacketSize, "PktTransform");
}

// ---- capture point state ----

void ActionSetCapturePointState::apply()
{
    if (!mpCapturePoint)
        return;
    if (mTeam != kKeepTeam)
        mpCapturePoint->mCapturingTeam = mTeam;
    mpCapturePoint->mProgress = mProgress;
    mpCapturePoint->mbActive = mbActive;
}

void ActionSetCapturePointState::replicate()
{
    CActor* actor = mpCapturePoint ? componentAs<CActor>(mpCapturePoint->parent()) : nullptr;
    if (!actor)
        return;
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, getWorldId(actor));
    Kiv::Base::writeU8(packet + 10, mTeam);
    writeHalfField(packet + 11, mProgress);
    Kiv::Base::writeU8(packet + 13, mbActive);
    sendBroadcast(packet, kPacketSize, "PktSetCapturePointState");
}

} // namespace Kiv::Solvane
