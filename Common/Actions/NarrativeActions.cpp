/*
 * Shows, closes and pauses for narrative dialogs, and starts a conversation with the closest
 * character that has one. Each action's apply works on this machine, mostly by raising game
 * events, while its replicate writes a small packet of an id followed by the fields. Showing a
 * scene on the server also executes a pause action, which tells the level logics first and the
 * game event handlers second. The nearest-dialog request instead searches the world's actors and
 * hands the winner's definition id to the interaction delegate.
 */
#include "Common/Actions/NarrativeActions.h"

#include "Common/Components/CSolvaneInteractionManagerDelegate.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <vector>

namespace Kiv::Solvane {

using Kiv::Gameplay::CActor;

void ActionNarrativeDialog::apply()
{
    // Comes before everything else, so a machine turned away here raises no event and does not
    // start the pause either.
    if (!recipientAllowsApply(mRecipient))
        return;
    if (mDialogId != 0)
        raiseGameEvent(kOnSetNarrativeDialogScene, mDialogId);
    else
        raiseGameEvent(kOnCloseNarrativeDialog);
    // Independent of the dialog id and raised after the scene event: id 0 with the signal set
    // closes the dialog first and then ends the sequence.
    if (mbSignalEnd)
        raiseGameEvent(kOnEndNarrativeSequence);
    KIV_LOG(Kiv::Base::kLogDebug, "[ActionNarrativeDialog::onExecute] Show: %d Signal end: %d", mDialogId != 0 ? 1 : 0,
            int(mbSignalEnd));
    // Only the server pauses the level scripts; its pause reaches the
    // clients as a packet of its own.
    if (mDialogId != 0 && Kiv::Gameplay::isServer())
        ActionNarrativePause(-1, 1).execute(false);
}

void ActionNarrativeDialog::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU32(packet + 2, mDialogId);
    packet[6] = uint8_t(mbSignalEnd ? 1 : 0);
    // The excluded peer matters only in the second branch; with a recipient that resolves, the
    // packet goes to that recipient alone.
    if (mRecipient.resolve())
        sendToRecipientOnly(mRecipient, packet, kPacketSize, "PktNarrativeDialog");
    else
        sendExceptPeer(mExcludedPeer, packet, kPacketSize, "PktNarrativeDialog");
}

void ActionNarrativePause::apply()
{
    KIV_LOG(Kiv::Base::kLogDebug, "[ActionNarrativePause::onExecute] Pause state: %d", int(mState));
    Kiv::Gameplay::LevelEventArgs arguments;
    // Any nonzero state counts as a pause here, while the game event below passes the raw byte on
    // to its handlers.
    Kiv::Gameplay::CLevelLogic::fireOnAll(mState != 0 ? kLevelEventNarrativePause : kLevelEventNarrativeResume,
                                          &arguments);
    raiseGameEvent(kOnNarrativePause, mState);
}

void ActionNarrativePause::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    packet[2] = mState;
    sendExceptPeer(mExcludedPeer, packet, kPacketSize, "PktNarrativePause");
}

void ActionNarrativeRewardDialog::apply()
{
    if (mDialogId != 0)
        raiseGameEvent(kOnShowNarrativeRewardDialog, mDialogId);
}

void ActionNarrativeRewardDialog::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU32(packet + 2, mDialogId);
    sendExceptPeer(mExcludedPeer, packet, kPacketSize, "PktNarrativeRewardDialog");
}

namespace {

// The actor carrying the dialog marker closest to the player (3-D squared
// distance); on a tie the one collected first. Null when none carries it.
CActor* nearestDialogActor(const CActor& player)
{
    // The number of actors in use is the most the search can return, so a buffer of that size
    // holds every match. Zero leaves early, before an empty buffer is handed to the search.
    const uint32_t inUse = Kiv::Gameplay::getComponentTypeUsed(CActor::sTypeIndex);
    if (inUse == 0)
        return nullptr;
    Kiv::Gameplay::ActorQuery query;
    query.addRequiredBuff(kHasDialogBuff, true);
    query.setRequireStateFlag5(false);
    query.includeStateFlag14();
    std::vector<CActor*> found(inUse);
    const uint32_t count = Kiv::Gameplay::collectActorsMatching(query, found.data(), inUse, nullptr);
    const Kiv::Math::Vector3 from = player.getPosition();
    CActor* nearest = nullptr;
    float best = 0.0f;
    for (uint32_t i = 0; i < count; ++i) {
        const Kiv::Math::Vector3 at = found[i]->getPosition();
        const float dx = at.x - from.x;
        const float dy = at.y - from.y;
        const float dz = at.z - from.z;
        // The square root is left out because only the order matters: offsets of (3, 4, 0) and (0,
        // 0, 6) give 25 and 36, ranked just as 5 and 6 would be.
        const float distance = dx * dx + dy * dy + dz * dz;
        // The null test takes the first candidate whatever its distance, so the starting 0 in best
        // is never compared. The strict comparison then settles ties: distances 25, 9, 9 end on
        // the second actor.
        if (!nearest || distance < best) {
            nearest = found[i];
            best = distance;
        }
    }
    return nearest;
}

} // namespace

void ActionStartNearestDialog::apply()
{
    CActor* player = mActor.resolve();
    if (!player)
        return;
    CActor* speaker = nearestDialogActor(*player);
    if (!speaker)
        return;
    // The delegate gets the speaker's definition id and not the actor itself, so the search
    // decides which character talks, not which instance of it.
    InteractionDelegate::startFirstPending(speaker->mDefinitionId);
}

void ActionStartNearestDialog::replicate()
{
    if (!mActor.resolve())
        return;
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, wireActorId(mActor));
    sendBroadcast(packet, kPacketSize, "PktStartNearestDialog");
}

} // namespace Kiv::Solvane
