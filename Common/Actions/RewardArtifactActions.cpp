// What a player earns and owns during a run: the reward ceremony, bonus
// rewards, the double-select confirmation, artifacts chosen and bought, the
// artifact cabinet's lock and the forced closing of the store.
#include "Common/Actions/RewardArtifactActions.h"

#include "Common/Actions/GameActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/Artifacts.h"
#include "Common/Helpers/PlayerStats.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <iterator>

namespace Kiv::Solvane {

namespace {

using Kiv::Gameplay::CActor;

CPlayerInfo* playerInfoOf(CActor* actor) { return actor ? Kiv::Gameplay::findChild<CPlayerInfo>(actor) : nullptr; }

// The boss currencies of the ceremony: their buff and their counter.
struct CurrencyEntry {
    uint32_t mKind;
    uint32_t mBuff;
};
constexpr CurrencyEntry kCurrencies[] = {
    {3, Kiv::Base::hashFnv1a("Buff_Currency_Gained_FromBoss")},
    {4, Kiv::Base::hashFnv1a("Buff_Currency_Gained_DarkCoins_FromBoss")},
    {13, Kiv::Base::hashFnv1a("Buff_Currency_Gained_LightCoins_FromBoss")},
};
constexpr float kCurrencyBuffSeconds = 0.1f;

// The materials of the ceremony: their counter, their run attribute and
// whether the amount is set (wraps and astral hearts) or added.
struct MaterialEntry {
    uint32_t mKind;
    uint32_t mCounter;
    uint32_t mAttribute;
    bool mbSet;
};
constexpr MaterialEntry kMaterials[] = {
    {2, 3, 18, false},   // shadow_tokens
    {3, 4, 23, false},   // shimmering_blades
    {4, 5, 21, false},   // jexamunde_talismans
    {5, 6, 22, false},   // zevrakin_talismans
    {6, 7, 19, false},   // yuskavarin_talismans
    {7, 8, 20, false},   // praxton_talismans
    {8, 9, 299, false},  // ulveydorsk_talismans
    {19, 10, 330, false}, // kettlejaw_talismans
    {9, 11, 27, true},   // jexamunde_wraps
    {10, 12, 28, true},  // zevrakin_wraps
    {11, 13, 25, true},  // yuskavarin_wraps
    {12, 14, 26, true},  // praxton_wraps
    {13, 15, 300, true}, // ulveydorsk_wraps
    {20, 16, 331, true}, // kettlejaw_wraps
    {14, 17, 24, true},  // astral_hearts
    {18, 18, 263, false}, // gauntlet_medallion
};
constexpr uint8_t kRunSet = 0;

const MaterialEntry* materialOf(uint32_t kind)
{
    for (const MaterialEntry& entry : kMaterials)
        if (entry.mKind == kind)
            return &entry;
    return nullptr;
}

constexpr uint32_t kCabinetLockBuff = Kiv::Base::hashFnv1a("Buff_Lock_Artifact_Cabinet_For_Bearer");

} // namespace

// The server drains the queues into buffs, statistics and counters; every
// machine then adds the artifacts, and the player's own machine shows the
// ceremony. Replicate runs after apply, so the packet carries the counters.
void ActionDisplayQueuedRewards::apply()
{
    CActor* actor = mActor.resolve();
    CPlayerInfo* info = playerInfoOf(actor);
    if (!info)
        return;
    if (Kiv::Gameplay::isServer()) {
        for (uint32_t artifact : info->mQueuedIdsA)
            if (!PlayerInfo::hasArtifact(actor, artifact))
                mArtifactA = artifact;
        for (uint32_t reward : info->mQueuedIdsB)
            mRewardId = reward;
        for (const QueuedAmount& queued : info->mQueuedCurrencies) {
            for (uint32_t i = 0; i < std::size(kCurrencies); ++i) {
                if (kCurrencies[i].mKind != queued.mKind)
                    continue;
                mCounters[i] = uint16_t(queued.mAmount);
                // The lists always hold the three kinds; nothing queued
                // gives no buff.
                if (queued.mAmount == 0)
                    continue;
                // One stack; the amount is the buff's integer parameter,
                // what a currency buff grants.
                Kiv::Gameplay::ActionApplyBuff buff(actor, actor, kCurrencies[i].mBuff, 0, 0, 0, 0,
                                                    kCurrencyBuffSeconds, 1, 0.0f, 0.0f, 0.0f, queued.mAmount, 0);
                buff.execute(false);
            }
        }
        for (const QueuedAmount& queued : info->mQueuedMaterials) {
            const MaterialEntry* material = materialOf(queued.mKind);
            if (!material)
                continue;
            mCounters[material->mCounter] = uint16_t(queued.mAmount);
            if (queued.mAmount == 0)
                continue;
            if (material->mbSet) {
                ActionSetPlayerStatField stat(actor, kRunSet, material->mAttribute, 0, float(queued.mAmount));
                stat.execute(false);
            } else {
                ActionIncPlayerStatField stat(actor, material->mAttribute, kRunSet, 0, float(queued.mAmount));
                stat.execute(false);
            }
        }
        // The lists keep their kinds (the queue action fills amounts into
        // them); only the amounts drain.
        info->mQueuedIdsA.clear();
        info->mQueuedIdsB.clear();
        for (QueuedAmount& queued : info->mQueuedCurrencies)
            queued.mAmount = 0;
        for (QueuedAmount& queued : info->mQueuedMaterials)
            queued.mAmount = 0;
    }

    if (mArtifactA != 0)
        addArtifact(info, mArtifactA);
    if (mArtifactB != 0)
        addArtifact(info, mArtifactB);
    if (mArtifactC != 0 && !PlayerInfo::hasArtifact(actor, mArtifactC))
        addArtifact(info, mArtifactC);

    const CActor* local = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0);
    if (!Kiv::Gameplay::CGameSession::findLive() || !local || local->mDefinitionId != actor->mDefinitionId)
        return;
    RewardCeremonyRecord record{uint32_t(mCeremonyValue), mArtifactA, mArtifactB, mArtifactC, {}};
    for (uint32_t i = 0; i < kCounterCount; ++i)
        record.mCounters[i] = mCounters[i];
    const RewardCeremonyRecord* shown = &record;
    raiseGameEvent(kOnPlayRewardCeremony, shown);
}

void ActionDisplayQueuedRewards::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, wireActorId(mActor));
    Kiv::Base::writeU32(packet + 10, uint32_t(mCeremonyValue));
    Kiv::Base::writeU32(packet + 14, mArtifactA);
    Kiv::Base::writeU32(packet + 18, mArtifactB);
    Kiv::Base::writeU32(packet + 22, mArtifactC);
    Kiv::Base::writeU32(packet + 26, mRewardId);
    Kiv::Base::writeU32(packet + 30, uint32_t(mValue6));
    Kiv::Base::writeU32(packet + 34, uint32_t(mValue7));
    for (uint32_t i = 0; i < kCounterCount; ++i)
        Kiv::Base::writeU16(packet + 38 + 2 * i, mCounters[i]);
    sendToRecipientOnly(mActor, packet, kPacketSize, "PktDisplayQueuedRewards");
}

void ActionBonusRewards::apply()
{
    if (!recipientAllowsApply(mActor))
        return;
    raiseGameEvent(kOnBonusRewards, mActor.resolve(), mCounts[0], mCounts[1], mCounts[2], mCounts[3], mCounts[4],
                   mCounts[5], mCounts[6], mCounts[7]);
}

// The pairs travel as they are held: kind i then amount i, a byte each.
void ActionBonusRewards::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, wireActorId(mActor));
    for (uint32_t i = 0; i < kCountCount; ++i)
        packet[10 + i] = uint8_t(mCounts[i] & 0xff);
    sendToRecipientOnly(mActor, packet, kPacketSize, "PktBonusRewards");
}

// The value is for the recipient's screens alone.
void ActionHUDRewards::apply() {}

void ActionHUDRewards::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU32(packet + 2, mValue);
    sendToRecipientElseBroadcast(mRecipient, packet, kPacketSize, "PktHUDRewards");
}

void ActionDoubleSelectSuccessful::apply()
{
    CActor* actor = mActor.resolve();
    if (!actor || !Kiv::Gameplay::ActorHelpers::isLocallyControlled(actor))
        return;
    raiseGameEvent(kOnDoubleSelectSuccessful, uint32_t(mValue));
}

void ActionDoubleSelectSuccessful::replicate()
{
    if (!mActor.resolve())
        return;
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, wireActorId(mActor));
    packet[10] = mValue;
    sendBroadcast(packet, kPacketSize, "PktDoubleSelectSuccessful");
}

// Shown on the recipient's own machine.
void ActionChosenArtifact::apply()
{
    if (recipientAllowsApply(mActor))
        raiseGameEvent(kOnArtifactChosen, mArtifactId);
}

void ActionChosenArtifact::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, wireActorId(mActor));
    Kiv::Base::writeU32(packet + 10, mArtifactId);
    sendToRecipientOnly(mActor, packet, kPacketSize, "PktChosenArtifact");
}

void ActionArtifactPurchased::apply()
{
    CPlayerInfo* info = playerInfoOf(mActor.resolve());
    if (!info)
        return;
    addArtifact(info, mArtifactId);
    raiseGameEvent(kOnArtifactPurchased, mArtifactId);
}

void ActionArtifactPurchased::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, wireActorId(mActor));
    Kiv::Base::writeU32(packet + 10, mArtifactId);
    sendBroadcast(packet, kPacketSize, "PktArtifactPurchased");
}

// The server equips the artifact; every machine hears of the request. The
// player's information keeps the choice and its value.
void ActionChooseArtifact::apply()
{
    CActor* actor = mActor.resolve();
    if (!actor)
        return;
    CPlayerInfo* info = playerInfoOf(actor);
    if (info) {
        info->mChosenArtifact = mArtifact;
        info->mChosenArtifactAux = mAux;
        if (Kiv::Gameplay::isServer())
            chooseArtifact(actor, info, mArtifact, mAux);
    }
    raiseGameEvent(kOnArtifactChoiceRequested, actor, mArtifact);
}

void ActionChooseArtifact::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, wireActorId(mActor));
    Kiv::Base::writeU32(packet + 10, mArtifact);
    Kiv::Base::writeU32(packet + 14, uint32_t(mAux));
    sendRequestToServer(packet, kPacketSize, "PktChooseArtifact");
}

// Once per run: the equipped artifact's run attribute records it, and the
// first time the cabinet locks for the player.
void ActionLockArtifactCabinet::apply()
{
    if (!Kiv::Gameplay::isServer() || !isLevelModeCategory4())
        return;
    CActor* actor = mActor.resolve();
    CPlayerInfo* info = playerInfoOf(actor);
    const Kiv::Gameplay::CBuff* equipped = equippedArtifactBuff(actor);
    if (!info || !equipped)
        return;
    const uint32_t attribute = PlayerStats::attributeForArtifact(Kiv::Gameplay::getSlotTag(equipped));
    const float before = info->mRunStats.getValue(attribute, 0);
    ActionSetPlayerStatField record(actor, kRunSet, attribute, 0, 1.0f);
    record.execute(false);
    if (before != 0.0f)
        return;
    Kiv::Gameplay::ActionApplyBuff lock(actor, actor, kCabinetLockBuff, 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0);
    lock.execute(false);
}

void ActionLockArtifactCabinet::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, wireActorId(mActor));
    sendBroadcast(packet, kPacketSize, "PktLockArtifactCabinet");
}

void ActionForceCloseStore::apply()
{
    if (recipientAllowsApply(mRecipient))
        raiseGameEvent(kOnCloseHUDRewards);
}

void ActionForceCloseStore::replicate()
{
    if (!Kiv::Gameplay::isServer())
        return;
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    sendToRecipientElseBroadcast(mRecipient, packet, kPacketSize, "PktForceCloseStore");
}

} // namespace Kiv::Solvane
