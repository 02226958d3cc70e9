/*
 * Turns the game's own network packets into actions on the receiving side. A row of kRows ties a
 * packet id to its size, role mask and handler, and registerGamePackets hands the rows to the
 * router. A handler reads fields at fixed offsets from the packet's first byte, builds an action
 * and passes it to postReceived with the connection; some act directly instead, through
 * execute(true) or a helper. The handlers here do not read the first two bytes, and an actor takes
 * 8. They also ignore the length argument, so their offsets have to stay within the row's size.
 */
#include "Client/App/GamePackets.h"

#include "Client/App/RewardRequestPackets.h"
#include "Client/App/StartWorldSyncPacket.h"
#include "Common/Actions/GameActions.h"
#include "Common/Components/CCapturePoint.h"
#include "Common/Components/CFlexHexChoice.h"
#include "Common/Components/FlexHexVotes.h"
#include "Common/Models/SaveRecordPackets.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Actions/ReceivedActions.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketWire.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <iterator>

namespace Kiv::Solvane {

namespace {

using Kiv::Base::readF32;
using Kiv::Base::readU16;
using Kiv::Base::readU32;
using Kiv::Base::readU64;
using Kiv::Gameplay::postReceived;
using Kiv::Gameplay::receivedActor;
using Kiv::Gameplay::PacketRouter;
namespace Wire = Kiv::Gameplay::Wire;

constexpr uint32_t kSetup = PacketRouter::kRoleGameModeSetup;
constexpr uint32_t kWorld = PacketRouter::kRoleWorld;

uint8_t readU8(const uint8_t* at) { return at[0]; }
// The same 32 bits taken as signed: 0xffffffff becomes -1.
int32_t readI32(const uint8_t* at) { return int32_t(readU32(at)); }
int8_t readI8(const uint8_t* at) { return int8_t(readU8(at)); }
// Bit 0 is the lowest: for a byte of 2, index 0 gives 0 and index 1 gives 1.
uint8_t bit(const uint8_t* at, uint32_t index) { return uint8_t((readU8(at) >> index) & 1); }

// The actor a packet names, when it lives here.
Kiv::Gameplay::CActor* liveActor(const uint8_t* at) { return Kiv::Gameplay::findActorByGuid(Wire::readActor(at)); }

// Accepts the null that stands for an actor not found, so it can be chained onto liveActor and the
// handler tests one pointer at the end.
CCapturePoint* capturePointOf(Kiv::Gameplay::CActor* actor)
{
    return actor ? Kiv::Gameplay::componentAs<CCapturePoint>(
                       Kiv::Gameplay::findChildOfType(actor, CCapturePoint::sTypeIndex))
                 : nullptr;
}

void receiveGameModeCreate(int32_t connection, const uint8_t* p, uint32_t)
{
    // The wire has the actor first and the 32-bit value after it (2 + 8 + 4 = 14 bytes); the
    // constructor takes them the other way round.
    ActionGameModeCreate action(readU32(p + 10), 0, Wire::readActor(p + 2));
    postReceived(action, connection);
}

void receiveSetLocalPlayerTeam(int32_t, const uint8_t* p, uint32_t)
{
    // Takes effect at once through the helper; no action is posted, so the connection is not
    // needed.
    Kiv::Gameplay::ActorHelpers::setLocalPlayerTeam(0, readU8(p + 2));
}

void receiveSetLoadout(int32_t connection, const uint8_t* p, uint32_t)
{
    ActionSetLoadout action(receivedActor(p + 2));
    // The slots are stored as three parallel tables, not as records: item ids 32 bytes apart from
    // 10, symbols 4 apart from 106, levels 1 apart from 118. For slot 1 that is 42, 110 and 119.
    // The row's 121 bytes have room for three slots, so a larger kSlotCount would need a new
    // layout.
    for (uint32_t i = 0; i < LoadoutRecord::kSlotCount; ++i) {
        GearItem& item = action.mLoadout.mSlots[i].mItem;
        item.mItemId = Wire::readFixedText(p + 10 + 32 * i, ActionSetLoadout::kItemIdSize);
        item.mDefinitionSymbol = readU32(p + 106 + 4 * i);
        item.mLevel = readU8(p + 118 + i);
    }
    postReceived(action, connection);
}

void receiveInitElo(int32_t connection, const uint8_t* p, uint32_t)
{
    ActionInitElo action(receivedActor(p + 2), readF32(p + 10));
    postReceived(action, connection);
}

void receiveTransform(int32_t connection, const uint8_t* p, uint32_t)
{
    ActionTransform action(receivedActor(p + 2));
    postReceived(action, connection);
}

void receiveCaptureCapturePoint(int32_t connection, const uint8_t* p, uint32_t)
{
    CCapturePoint* capturePoint = capturePointOf(liveActor(p + 2));
    Kiv::Gameplay::CTeam* team = Kiv::Gameplay::CTeam::findByTeam(readU8(p + 10));
    // The action is built from pointers to the capture point and the team, so both must be found
    // now; a packet naming one that is not here is dropped.
    if (!capturePoint || !team)
        return;
    ActionCaptureCapturePoint action(capturePoint, team);
    postReceived(action, connection);
}

void receiveSetCapturePointState(int32_t connection, const uint8_t* p, uint32_t)
{
    CCapturePoint* capturePoint = capturePointOf(liveActor(p + 2));
    if (!capturePoint)
        return;
    // The half-precision value sits between the two bytes, at 11 and 12, but is passed last.
    ActionSetCapturePointState action(capturePoint, readU8(p + 10), readU8(p + 13), Wire::readHalf(p + 11));
    postReceived(action, connection);
}

void receiveAnnounce(int32_t connection, const uint8_t* p, uint32_t)
{
    // The fields are packed without padding, which puts the integers at the odd offsets 23, 27 and
    // 31; they are read with readU32 and not through a cast pointer. The byte at 22 is signed, so
    // 255 arrives as -1.
    ActionAnnounce action(readU32(p + 2), receivedActor(p + 6), receivedActor(p + 14), readI8(p + 22), readU32(p + 23),
                          readU32(p + 27), readU32(p + 31), readU8(p + 35));
    postReceived(action, connection);
}

void receiveCancelAnnouncement(int32_t connection, const uint8_t*, uint32_t)
{
    // The packet is its two leading bytes and nothing more, hence the size of 2 in its row.
    ActionCancelAnnouncement action;
    postReceived(action, connection);
}

void receiveUpdateMatchVisibility(int32_t connection, const uint8_t* p, uint32_t)
{
    ActionUpdateMatchVisibility action(readU8(p + 2));
    postReceived(action, connection);
}

void receiveSetPlayerName(int32_t connection, const uint8_t* p, uint32_t)
{
    ActionSetPlayerName action(receivedActor(p + 2));
    // The layout leaves 64 bytes for the text, from 10 to the packet's end at 74. mIdentityFlag
    // does not travel; the receiver sets it.
    action.mName = Kiv::Base::WString(Wire::readFixedText(p + 10, ActionSetPlayerName::kNameSize).c_str());
    action.mIdentityFlag = 1;
    postReceived(action, connection);
}

void receiveSetPlayerInfo(int32_t connection, const uint8_t* p, uint32_t)
{
    ActionSetPlayerInfo action(receivedActor(p + 2));
    // The texts start at 10, 74, 111 and 189, so the size constants are part of the wire layout:
    // the offsets leave 64 bytes for the name, 37 for the peer id and 64 for each of the other
    // two. A change to one constant has to be matched in the offsets behind it and in the row's
    // 253 bytes.
    action.mName = Kiv::Base::WString(Wire::readFixedText(p + 10, ActionSetPlayerInfo::kNameSize).c_str());
    action.mPeerId = Wire::readFixedText(p + 74, ActionSetPlayerInfo::kPeerIdSize);
    action.mSecondId = Wire::readFixedText(p + 111, ActionSetPlayerInfo::kSecondIdSize);
    action.mbIsHost = readU8(p + 175);
    action.mDisconnectTime = readU64(p + 176);
    action.mJoinOffset = readF32(p + 184);
    action.mPlatformFamily = readU8(p + 188);
    action.mPlatformUserId = Wire::readFixedText(p + 189, ActionSetPlayerInfo::kPlatformUserIdSize);
    action.mIdentityFlag = 1;
    postReceived(action, connection);
}

void receiveSetPlayerInfoField(int32_t connection, const uint8_t* p, uint32_t)
{
    // The integer and the float both travel in every packet, whatever the byte at 10 says, which
    // keeps the size fixed at 19.
    ActionSetPlayerInfoField action(receivedActor(p + 2), readU8(p + 10), readU32(p + 11), readF32(p + 15));
    postReceived(action, connection);
}

void receiveSetPlayerStatField(int32_t connection, const uint8_t* p, uint32_t)
{
    // On the wire the 16-bit value at 10 precedes the byte at 12, while the constructor takes the
    // byte first. receiveIncPlayerStatField reads this same field order twice.
    ActionSetPlayerStatField action(receivedActor(p + 2), readU8(p + 12), readU16(p + 10), readU32(p + 13),
                                    readF32(p + 17));
    postReceived(action, connection);
}

void receiveGamePing(int32_t connection, const uint8_t* p, uint32_t)
{
    // The three half floats fill 12 to 17 and the float 18 to 21. The byte at 22 is last in the
    // packet, yet it comes before the float in the constructor.
    ActionGamePing action(receivedActor(p + 2), readU8(p + 10), readU8(p + 11), Wire::readHalf3(p + 12),
                          readU8(p + 22), readF32(p + 18));
    postReceived(action, connection);
}

void receiveAwardAssist(int32_t connection, const uint8_t* p, uint32_t)
{
    ActionAwardAssist action(receivedActor(p + 2));
    postReceived(action, connection);
}

// Carries no actor: the action names the receiver's own local player.
void receiveSetAbilityEnabled(int32_t connection, const uint8_t* p, uint32_t)
{
    const uint32_t value = readU32(p + 2);
    const uint8_t enabled = bit(p + 6, 0);
    // Bit 1 of the flag byte chooses the constructor and bit 0 is the enabled value: 3 enables by
    // slot, 2 disables by slot, and 1 enables with the value passed to the plain form.
    ActionSetAbilityEnabled action = bit(p + 6, 1) ? ActionSetAbilityEnabled(ActionSetAbilityEnabled::BySlot{}, value, enabled)
                                                   : ActionSetAbilityEnabled(value, enabled);
    postReceived(action, connection);
}

void receiveHeroAccessoryCreate(int32_t connection, const uint8_t* p, uint32_t)
{
    // The wire runs actor at 2, actor at 10, then 32-bit values at 18, 22 and 26. The constructor
    // wants another order: the value at 22 goes first and the first actor last.
    ActionHeroAccessoryCreate action(readU32(p + 22), receivedActor(p + 10), readU32(p + 18), readU32(p + 26),
                                     Wire::readActor(p + 2));
    postReceived(action, connection);
}

void receiveHUDTimer(int32_t connection, const uint8_t* p, uint32_t)
{
    ActionHUDTimer action(readU8(p + 2), readU8(p + 3), bit(p + 6, 0), bit(p + 6, 1), Wire::readHalf(p + 4));
    postReceived(action, connection);
}

void receiveEventScoreboard(int32_t connection, const uint8_t* p, uint32_t)
{
    ActionEventScoreboard action(bit(p + 4, 0), bit(p + 4, 1), Wire::readHalf(p + 2));
    postReceived(action, connection);
}

void receiveCloseHUDElement(int32_t connection, const uint8_t* p, uint32_t)
{
    ActionCloseHUDElement action(readU8(p + 2), receivedActor(p + 3));
    postReceived(action, connection);
}

void receiveHighlightHudElement(int32_t connection, const uint8_t* p, uint32_t)
{
    // Sign-extended before the conversion, so 255 on the wire becomes 0xffffffff; read as unsigned
    // it would stay 255 and no longer equal uint32_t(-1).
    ActionHighlightHudElement action(uint32_t(int32_t(readI8(p + 2))), bit(p + 3, 0));
    postReceived(action, connection);
}

void receiveIncScoreValue(int32_t connection, const uint8_t* p, uint32_t)
{
    ActionIncScoreValue action(receivedActor(p + 2), readU32(p + 10), readI8(p + 14), bit(p + 15, 0));
    postReceived(action, connection);
}

void receiveControlMusic(int32_t connection, const uint8_t* p, uint32_t)
{
    // The text has the 32 bytes from 7, between the two half floats (3 and 5) and the signed byte
    // at 39.
    ActionControlMusic action(readU8(p + 2), Wire::readFixedText(p + 7, ActionControlMusic::kNameSize), readI8(p + 39),
                              Wire::readHalf(p + 3), Wire::readHalf(p + 5));
    postReceived(action, connection);
}

void receiveAddConquestPoints(int32_t connection, const uint8_t* p, uint32_t)
{
    ActionAddConquestPoints action(receivedActor(p + 2), readI8(p + 10));
    postReceived(action, connection);
}

void receiveNarrativeDialog(int32_t connection, const uint8_t* p, uint32_t)
{
    // The packet carries a 32-bit value and a flag; the empty actor and the -1 are filled in here.
    ActionNarrativeDialog action(readU32(p + 2), ActorRef(), -1, bit(p + 6, 0));
    postReceived(action, connection);
}

void receiveHUDRewards(int32_t connection, const uint8_t* p, uint32_t)
{
    ActionHUDRewards action(readU32(p + 2));
    postReceived(action, connection);
}

void receiveClearPlayerStats(int32_t connection, const uint8_t* p, uint32_t)
{
    ActionClearPlayerStats action(receivedActor(p + 2), readU8(p + 10));
    postReceived(action, connection);
}

void receiveRewards(int32_t connection, const uint8_t* p, uint32_t)
{
    ActionRewards action(receivedActor(p + 2));
    action.mRollId = readU64(p + 10);
    action.mOfferMode = readU8(p + 18);
    // A slot's entries are spread over four tables: slot 2 reads its reward at 27, its power
    // choice at 43, its upgrade choice at 59 and its claimed byte at 70. The offsets leave room
    // for four slots. The claimed table starts at 68 and not 67, because mDoubledSlots has the
    // byte between.
    for (uint32_t i = 0; i < ActionRewards::kSlots; ++i) {
        action.mRewards[i] = readU32(p + 19 + 4 * i);
        action.mPowerChoices[i] = readU32(p + 35 + 4 * i);
        action.mUpgradeChoices[i] = readU32(p + 51 + 4 * i);
        action.mClaimed[i] = readU8(p + 68 + i);
    }
    action.mDoubledSlots = readU8(p + 67);
    action.mRewardsSlotLocked = readU8(p + 72);
    action.mRewardsTwoLevels = readU8(p + 73);
    action.mPowerChoicesSlotLocked = readU8(p + 74);
    action.mTwoLevels = readU8(p + 75);
    action.mUpgradeChoicesSlotLocked = readU8(p + 76);
    postReceived(action, connection);
}

// Kinds (first of each pair) are unsigned bytes, amounts signed.
void receiveBonusRewards(int32_t connection, const uint8_t* p, uint32_t)
{
    ActionBonusRewards action(receivedActor(p + 2));
    // Even indexes hold kinds and odd ones amounts, so a byte of 255 reads as 255 at index 0 and
    // as -1 at index 1.
    for (uint32_t i = 0; i < ActionBonusRewards::kCountCount; ++i)
        action.mCounts[i] = i % 2 == 0 ? int32_t(readU8(p + 10 + i)) : int32_t(readI8(p + 10 + i));
    postReceived(action, connection);
}

void receiveDoubleSelectSuccessful(int32_t connection, const uint8_t* p, uint32_t)
{
    // A packet for an actor that is not here is dropped before an action is made for it.
    if (!liveActor(p + 2))
        return;
    ActionDoubleSelectSuccessful action(receivedActor(p + 2), readU8(p + 10));
    postReceived(action, connection);
}

void receiveDisplayQueuedRewards(int32_t connection, const uint8_t* p, uint32_t)
{
    if (!liveActor(p + 2))
        return;
    ActionDisplayQueuedRewards action(receivedActor(p + 2));
    action.mCeremonyValue = readI32(p + 10);
    action.mArtifactA = readU32(p + 14);
    action.mArtifactB = readU32(p + 18);
    action.mArtifactC = readU32(p + 22);
    action.mRewardId = readU32(p + 26);
    action.mValue6 = readI32(p + 30);
    action.mValue7 = readI32(p + 34);
    // The counters fill the rest of the packet, two bytes each: from 38 to the end at 76 there is
    // room for 19.
    for (uint32_t i = 0; i < ActionDisplayQueuedRewards::kCounterCount; ++i)
        action.mCounters[i] = readU16(p + 38 + 2 * i);
    postReceived(action, connection);
}

void receiveHUDBossHealth(int32_t connection, const uint8_t* p, uint32_t)
{
    // Unlike the two handlers above, this one does not drop a packet whose actor is not here: it
    // posts the action built without an actor, so the message still takes its course.
    ActionHUDBossHealth action = liveActor(p + 2) ? ActionHUDBossHealth(receivedActor(p + 2)) : ActionHUDBossHealth();
    postReceived(action, connection);
}

void receiveForceCloseStore(int32_t connection, const uint8_t*, uint32_t)
{
    ActionForceCloseStore action;
    postReceived(action, connection);
}

void receivePermaUpgradePurchased(int32_t connection, const uint8_t* p, uint32_t)
{
    ActionPermaUpgradePurchased action(receivedActor(p + 2), readI32(p + 10));
    postReceived(action, connection);
}

void receiveArtifactPurchased(int32_t connection, const uint8_t* p, uint32_t)
{
    ActionArtifactPurchased action(receivedActor(p + 2), readU32(p + 10));
    postReceived(action, connection);
}

void receiveChosenArtifact(int32_t connection, const uint8_t* p, uint32_t)
{
    ActionChosenArtifact action(receivedActor(p + 2), readU32(p + 10));
    postReceived(action, connection);
}

void receiveSetSimulationSpeed(int32_t connection, const uint8_t* p, uint32_t)
{
    ActionSetSimulationSpeed action(readF32(p + 2));
    postReceived(action, connection);
}

// Keeps the entries whose id and count are both set, in slot order.
void receiveSetArtifactInventory(int32_t connection, const uint8_t* p, uint32_t)
{
    ActionSetArtifactInventory action(receivedActor(p + 2));
    // Ids and counts are two parallel tables: 32 ids of 4 bytes fill 10 to 137, and 32 counts of
    // one byte fill 138 to 169.
    for (uint32_t i = 0; i < ActionSetArtifactInventory::kPacketEntries; ++i) {
        const uint32_t id = readU32(p + 10 + 4 * i);
        const uint8_t count = readU8(p + 138 + i);
        // Both arrays grow together, so an id and its count share an index. Gaps close up: with
        // slots 0 and 2 in use, the entries land at 0 and 1.
        if (id != 0 && count != 0) {
            action.mValues32.add(id);
            action.mValues8.add(count);
        }
    }
    postReceived(action, connection);
}

void receiveNotifyBecomingHost(int32_t connection, const uint8_t* p, uint32_t)
{
    ActionNotifyBecomingHost action(receivedActor(p + 2));
    postReceived(action, connection);
}

// A player gives up the run: carried out on the server only (the action's
// apply checks the role and the player).
void receiveGiveUpRun(int32_t connection, const uint8_t* p, uint32_t)
{
    ActionGiveUpRun action(receivedActor(p + 2));
    postReceived(action, connection);
}

void receiveNarrativeRewardDialog(int32_t connection, const uint8_t* p, uint32_t)
{
    ActionNarrativeRewardDialog action(-1, readU32(p + 2));
    postReceived(action, connection);
}

// Where the level scripts run (the server) a player may only resume them,
// when its dialog closed: pausing is the server's own dialog's doing.
void receiveNarrativePause(int32_t connection, const uint8_t* p, uint32_t)
{
    const uint8_t state = readU8(p + 2);
    // State 0 is the resume and passes everywhere. A non-zero state is turned away on the server
    // only; a client goes on and posts the action.
    if (state != 0 && Kiv::Gameplay::isServer()) {
        KIV_LOG(Kiv::Base::kLogWarning, "PktNarrativePause from peer %d dropped: a player may only resume", connection);
        return;
    }
    ActionNarrativePause action(-1, state);
    postReceived(action, connection);
}

// The sender's values of both tables before the increment, then the
// increment itself, so that every peer ends with the sender's values.
void receiveIncPlayerStatField(int32_t connection, const uint8_t* p, uint32_t)
{
    // The two sets are 21-byte records laid out like PktSetPlayerStatField, with their own two
    // leading bytes left unread. The first begins at 2, so its actor is at 4; the second begins at
    // 2 + 21 = 23, with its actor at 25. The increment has no such lead and starts with its actor
    // at 23 + 21 = 44.
    ActionSetPlayerStatField set0(receivedActor(p + 4), readU8(p + 14), readU16(p + 12), readU32(p + 15),
                                  readF32(p + 19));
    postReceived(set0, connection);
    ActionSetPlayerStatField set1(receivedActor(p + 25), readU8(p + 35), readU16(p + 33), readU32(p + 36),
                                  readF32(p + 40));
    postReceived(set1, connection);
    // This constructor takes the 16-bit value before the byte, the opposite of
    // ActionSetPlayerStatField. The increment is posted last, because a set that followed it would
    // put the earlier value back.
    ActionIncPlayerStatField increment(receivedActor(p + 44), readU16(p + 52), readU8(p + 54), readU32(p + 55),
                                       readF32(p + 59));
    postReceived(increment, connection);
}

void receiveInitializePet(int32_t connection, const uint8_t* p, uint32_t)
{
    ActionInitializePet action(receivedActor(p + 2), receivedActor(p + 10));
    postReceived(action, connection);
}

void receiveInitFlexHexChoice(int32_t connection, const uint8_t* p, uint32_t)
{
    ActionInitFlexHexChoice action(Wire::readActor(p + 2), readI32(p + 10), readI32(p + 14));
    postReceived(action, connection);
}

// Where votes decide (the server), a vote for an actor that is no choice
// on offer is dropped: counted, it would complete the vote with no winner,
// and the shop would never settle.
void receiveFlexHexVoteUpdate(int32_t connection, const uint8_t* p, uint32_t)
{
    if (!FlexHex::manager())
        return;
    const uint64_t choiceId = readU64(p + 10);
    if (Kiv::Gameplay::isServer()) {
        // Two conditions: the id has to find an actor here, and that actor has to have a
        // CFlexHexChoice child. Failing either is logged with the peer and the id in hex.
        auto* choice = Kiv::Gameplay::findByWorldId<Kiv::Gameplay::CActor>(choiceId);
        if (!choice || !Kiv::Gameplay::findChild<CFlexHexChoice>(choice)) {
            KIV_LOG(Kiv::Base::kLogWarning, "PktFlexHexVoteUpdate from peer %d dropped: %llx is no flex-hex choice",
                    int(connection), static_cast<unsigned long long>(choiceId));
            return;
        }
    }
    FlexHex::onVoteUpdate(readU64(p + 2), choiceId);
}

void receiveFlexHexVoteResult(int32_t, const uint8_t* p, uint32_t)
{
    if (FlexHex::manager())
        FlexHex::onVoteResult(readU64(p + 2));
}

// The host's biome choice: applied here as it was there (the selector
// closes, the biome's departure starts where the client's selection
// exists), and not sent on.
void receiveRequestArenaBiome(int32_t, const uint8_t* p, uint32_t)
{
    // execute(true) runs the action on the spot, without postReceived and so without the
    // connection. The arena analytics handlers below do the same.
    ActionRequestArenaBiome(readU8(p + 2)).execute(true);
}

void receiveArenaGameStart(int32_t, const uint8_t* p, uint32_t)
{
    ActionArenaAnalyticsGameStart(readU32(p + 2)).execute(true);
}

void receiveArenaStageStart(int32_t, const uint8_t* p, uint32_t)
{
    // The room name has the 64 bytes from 14 to the packet's end at 78.
    ActionArenaAnalyticsStageStart(readU32(p + 2), readU32(p + 6), readU32(p + 10),
                                   Wire::readFixedText(p + 14, ActionArenaAnalyticsStageStart::kRoomNameSize))
        .execute(true);
}

void receiveArenaGameEnd(int32_t, const uint8_t* p, uint32_t)
{
    ActionArenaAnalyticsGameEnd(readU32(p + 2), readU8(p + 6),
                                Wire::readFixedText(p + 7, ActionArenaAnalyticsGameEnd::kResultSize))
        .execute(true);
}

void receiveArenaFlexHexOffered(int32_t, const uint8_t* p, uint32_t)
{
    ActionArenaAnalyticsFlexHexOffered action;
    action.mChallengeId = readU32(p + 2);
    action.mStageIndex = readU32(p + 6);
    // Names are 32 bytes apart from 10, so the third is at 74, and the row's 202 bytes leave room
    // for six.
    for (uint32_t i = 0; i < ActionArenaAnalyticsFlexHexOffered::kNameCount; ++i)
        action.mNames[i] = Wire::readFixedText(p + 10 + 32 * i, ActionArenaAnalyticsFlexHexOffered::kNameSize);
    action.execute(true);
}

void receiveArenaFlexHexChosen(int32_t, const uint8_t* p, uint32_t)
{
    ActionArenaAnalyticsFlexHexChosen(readU32(p + 2), readU32(p + 6),
                                      Wire::readFixedText(p + 10, ActionArenaAnalyticsFlexHexChosen::kNameSize),
                                      Wire::readFixedText(p + 42, ActionArenaAnalyticsFlexHexChosen::kNameSize))
        .execute(true);
}

// Columns are id, name, role mask, size and handler. The size counts the two leading bytes: a
// packet with one actor has 10, one with an actor and a byte 11. A handler's offsets and its size
// here have to change together. The ids have gaps (161 and 171, for example), so a row is
// identified by its id and not by its position.
constexpr GamePacketRow kRows[] = {
    {160, "PktGameModeCreate", kSetup, 14, &receiveGameModeCreate},
    {162, kStartWorldSyncName, kSetup, kStartWorldSyncSize, &receiveStartWorldSync},
    {163, "PktSetLocalPlayerTeam", kWorld, 3, &receiveSetLocalPlayerTeam},
    {164, "PktSetLoadout", kWorld, 121, &receiveSetLoadout},
    {165, "PktInitElo", kWorld, 14, &receiveInitElo},
    {166, "PktTransform", kWorld, 10, &receiveTransform},
    {167, "PktCaptureCapturePoint", kWorld, 11, &receiveCaptureCapturePoint},
    {168, "PktSetCapturePointState", kWorld, 14, &receiveSetCapturePointState},
    {169, "PktAnnounce", kWorld, 36, &receiveAnnounce},
    {170, "PktCancelAnnouncement", kWorld, 2, &receiveCancelAnnouncement},
    {172, "PktUpdateMatchVisibility", kWorld, 3, &receiveUpdateMatchVisibility},
    {173, "PktSetPlayerName", kWorld, 74, &receiveSetPlayerName},
    {174, "PktSetPlayerInfo", kWorld, 253, &receiveSetPlayerInfo},
    {175, "PktSetPlayerInfoField", kWorld, 19, &receiveSetPlayerInfoField},
    {176, "PktSetPlayerStatField", kWorld, 21, &receiveSetPlayerStatField},
    {177, "PktGamePing", kWorld, 23, &receiveGamePing},
    {179, "PktAwardAssist", kWorld, 10, &receiveAwardAssist},
    {180, "PktSetAbilityEnabled", kWorld, 7, &receiveSetAbilityEnabled},
    {182, "PktHeroAccessoryCreate", kWorld, 30, &receiveHeroAccessoryCreate},
    {183, "PktHUDTimer", kWorld, 7, &receiveHUDTimer},
    {184, "PktEventScoreboard", kWorld, 5, &receiveEventScoreboard},
    {185, "PktCloseHUDElement", kWorld, 11, &receiveCloseHUDElement},
    {186, "PktHighlightHudElement", kWorld, 4, &receiveHighlightHudElement},
    {187, "PktIncScoreValue", kWorld, 16, &receiveIncScoreValue},
    {188, "PktControlMusic", kWorld, 40, &receiveControlMusic},
    {192, "PktAddConquestPoints", kWorld, 11, &receiveAddConquestPoints},
    {194, "PktNarrativeDialog", kWorld, 7, &receiveNarrativeDialog},
    {195, "PktHUDRewards", kWorld, 6, &receiveHUDRewards},
    {197, "PktRewardObtained", kWorld, 10, &RewardRequestPackets::receiveRewardObtained},
    {198, "PktSaveGameState", kWorld, SaveRecordPackets::kSaveGameStateHeader, &receiveSaveGameState},
    {199, "PktClearPlayerStats", kWorld, 11, &receiveClearPlayerStats},
    {200, "PktRewards", kWorld, 77, &receiveRewards},
    {201, "PktBonusRewards", kWorld, 18, &receiveBonusRewards},
    {202, "PktRequestRewards", kWorld, 11, &RewardRequestPackets::receiveRequestRewards},
    {203, "PktRerollRewards", kWorld, 12, &RewardRequestPackets::receiveRerollRewards},
    {204, "PktSpendCoins", kWorld, 12, &RewardRequestPackets::receiveSpendCoins},
    {206, "PktDoubleSelectSuccessful", kWorld, 11, &receiveDoubleSelectSuccessful},
    {207, "PktClaimReward", kWorld, 18, &RewardRequestPackets::receiveClaimReward},
    {208, "PktDisplayQueuedRewards", kWorld, 76, &receiveDisplayQueuedRewards},
    {209, "PktHUDBossHealth", kWorld, 10, &receiveHUDBossHealth},
    {210, "PktForceCloseStore", kWorld, 2, &receiveForceCloseStore},
    {211, "PktPermaUpgradePurchased", kWorld, 14, &receivePermaUpgradePurchased},
    {212, "PktArtifactPurchased", kWorld, 14, &receiveArtifactPurchased},
    {213, "PktChooseArtifact", kWorld, 18, &RewardRequestPackets::receiveChooseArtifact},
    {214, "PktChosenArtifact", kWorld, 14, &receiveChosenArtifact},
    {215, "PktSetSimulationSpeed", kWorld, 6, &receiveSetSimulationSpeed},
    {217, "PktSetArtifactInventory", kWorld, 170, &receiveSetArtifactInventory},
    {218, "PktNotifyBecomingHost", kWorld, 10, &receiveNotifyBecomingHost},
    {219, "PktNarrativeRewardDialog", kWorld, 6, &receiveNarrativeRewardDialog},
    {220, "PktNarrativePause", kWorld, 3, &receiveNarrativePause},
    {221, "PktGiveUpRun", kWorld, 10, &receiveGiveUpRun},
    {222, "PktMarkCurrencySeen", kWorld, 14, &RewardRequestPackets::receiveMarkCurrencySeen},
    {223, "PktMarkArtifactSeen", kWorld, 15, &RewardRequestPackets::receiveMarkArtifactSeen},
    {224, "PktNotifyPlayerActivity", kWorld, 10, &RewardRequestPackets::receiveNotifyPlayerActivity},
    {226, "PktIncPlayerStatField", kWorld, 63, &receiveIncPlayerStatField},
    {227, "PktInitializePet", kWorld, 18, &receiveInitializePet},
    {228, "PktInitFlexHexChoice", kWorld, 18, &receiveInitFlexHexChoice},
    {229, "PktFlexHexVoteUpdate", kWorld, 18, &receiveFlexHexVoteUpdate},
    {230, "PktFlexHexVoteResult", kWorld, 11, &receiveFlexHexVoteResult},
    {232, "PktRequestArenaBiome", kWorld, 3, &receiveRequestArenaBiome},
    {233, "PktArenaAnalyticsGameStart", kWorld, 6, &receiveArenaGameStart},
    {234, "PktArenaAnalyticsStageStart", kWorld, 78, &receiveArenaStageStart},
    {235, "PktArenaAnalyticsGameEnd", kWorld, 39, &receiveArenaGameEnd},
    {236, "PktArenaAnalyticsFlexHexOffered", kWorld, 202, &receiveArenaFlexHexOffered},
    {237, "PktArenaAnalyticsFlexHexChosen", kWorld, 74, &receiveArenaFlexHexChosen},
};

} // namespace

const GamePacketRow* gamePacketRows(uint32_t& count)
{
    // The returned pointer is to the static table: it stays valid for the whole run and is not the
    // caller's to free.
    count = uint32_t(std::size(kRows));
    return kRows;
}

void registerGamePackets(PacketRouter& router)
{
    // An id that already has a handler is left alone, so a registration made earlier wins and a
    // second call with the same router adds nothing.
    for (const GamePacketRow& row : kRows)
        if (!router.isRegistered(row.mId))
            router.registerPacket(row.mId, row.mpHandler, row.mRoleMask, row.mSize, row.mpName);
}

void registerGamePackets() { registerGamePackets(PacketRouter::instance()); }

} // namespace Kiv::Solvane
