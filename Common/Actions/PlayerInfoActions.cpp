// The actions that put a player's saved progression onto its CPlayerInfo:
// one statistic, one info field, the artifact inventory and the carried
// artifact.
#include "Common/Actions/GameActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Models/ActorDefinition.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace Kiv::Solvane {

// Applies changes to a player's CPlayerInfo and sends them to peers as fixed-size packets. Most of
// the apply methods here resolve the actor, get or create its CPlayerInfo and write through the
// PlayerInfo helpers; name, identity and loadout changes also send messages to the actor's
// children. The replicate methods that build a packet send nothing once the actor no longer
// resolves. Increments must be applied before they are replicated, since the packet carries the
// stored result. Ceremony rewards stay local and need a CPlayerInfo that already exists.
void ActionSetPlayerStatField::apply()
{
    if (CPlayerInfo* info = PlayerInfo::getOrCreate(mActor.resolve()))
        PlayerInfo::setStatField(*info, mAttribute, mScope, mKey, mValue);
}

void ActionSetPlayerStatField::replicate()
{
    if (!mActor.resolve())
        return;
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, Kiv::Gameplay::actorGuidOf(mActor));
    // The attribute is cut to 16 bits on the wire, so only ids up to 65535 reach peers unchanged.
    Kiv::Base::writeU16(packet + 10, static_cast<uint16_t>(mAttribute));
    Kiv::Base::writeU8(packet + 12, mScope);
    Kiv::Base::writeU32(packet + 13, mKey);
    Kiv::Base::writeF32(packet + 17, mValue);
    Kiv::Gameplay::sendReplicated(-1, mOriginPeer, packet, kPacketSize, "PktSetPlayerStatField");
}

void ActionSetPlayerInfoField::apply()
{
    if (CPlayerInfo* info = PlayerInfo::getOrCreate(mActor.resolve()))
        PlayerInfo::setInfoField(*info, mKind, mKey, mValue);
}

void ActionSetPlayerInfoField::replicate()
{
    if (!mActor.resolve())
        return;
    // ActionIncPlayerInfoField sends this same id and layout, so a change to these offsets has to
    // be made in both.
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, Kiv::Gameplay::actorGuidOf(mActor));
    Kiv::Base::writeU8(packet + 10, mKind);
    Kiv::Base::writeU32(packet + 11, mKey);
    Kiv::Base::writeF32(packet + 15, mValue);
    Kiv::Gameplay::sendReplicated(-1, mOriginPeer, packet, kPacketSize, "PktSetPlayerInfoField");
}

void ActionSetArtifactInventory::apply()
{
    Kiv::Gameplay::CActor* actor = mActor.resolve();
    CPlayerInfo* info = actor ? PlayerInfo::getOrCreate(actor) : nullptr;
    if (!info)
        return;
    // By artifact: an id listed again takes the later count.
    const size_t count = size_t(std::min(mValues32.count(), mValues8.count()));
    // The map removes repeated ids and sorts them. Ids 7, 3, 7 with counts 1, 2, 5 end as 3 with 2
    // and 7 with 5. Entries beyond the shorter of the two lists have no partner and are left out.
    std::map<uint32_t, uint8_t> entries;
    for (size_t i = 0; i < count; ++i)
        entries[mValues32[i]] = mValues8[i];
    // The new inventory replaces the old one, so empty input leaves the player with no artifacts.
    // Both arrays are cleared and filled together because index i in one belongs to index i in the
    // other.
    info->mArtifactIds.clear();
    info->mArtifactCounts.clear();
    for (const auto& [symbol, level] : entries) {
        info->mArtifactIds.add(symbol);
        info->mArtifactCounts.add(level);
    }
}

void ActionSetArtifactInventory::replicate()
{
    if (!mActor.resolve())
        return;
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, Kiv::Gameplay::actorGuidOf(mActor));
    // The pairs go out as listed, repeats included and in order, up to kPacketEntries of them. No
    // count is sent; unused pairs stay zero.
    const size_t count = std::min({size_t(mValues32.count()), size_t(mValues8.count()), size_t(kPacketEntries)});
    for (size_t i = 0; i < count; ++i) {
        Kiv::Base::writeU32(packet + 10 + 4 * i, mValues32[i]);
        // Counts start at byte 138, which leaves 128 bytes, or 32 ids of four bytes, after the
        // start at 10. Raising kPacketEntries past 32 would make ids run into the counts.
        Kiv::Base::writeU8(packet + 138 + i, mValues8[i]);
    }
    Kiv::Gameplay::sendReplicated(-1, mOriginPeer, packet, kPacketSize, "PktSetArtifactInventory");
}

// ---------------------------------------------------------------- names and identity

namespace {

// Receivers must read the arguments exactly as sent below: the name message passes a WString
// pointer, the plaque text or null, and the flag as uint32_t; the platform message passes an
// int32_t; both loadout messages pass a LoadoutRecord pointer.
constexpr uint32_t kMsgPlayerNameSet = 0x52be0776;
constexpr uint32_t kMsgPlatformFamilySet = 0x7824092f;
constexpr uint32_t kMsgLoadoutSet = 0x241504e2;
constexpr uint32_t kMsgLoadoutSetController = 0x443006e8;
// The text of the actor definition that the player's plaque shows.
constexpr uint32_t kActorPlaqueText = ActorLayout::kPlaqueText;

// Gives null when the definition pools are not there or do not hold the actor's definition. The
// actor itself is read without a check, so callers must pass one that resolved.
const char* plaqueTextOf(Kiv::Gameplay::CActor* actor)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(0, actor->mDefinitionId, &type) : nullptr;
    return data ? ActorDefinition::fromPool(data, type).record().readText(kActorPlaqueText) : nullptr;
}

// Tells the actor's direct children the display name (the plaque).
void announceName(Kiv::Gameplay::CActor* actor, CPlayerInfo& info, uint8_t identityFlag)
{
    // Points at the name stored in the info, not the one in the action, so the info must be
    // updated before this is called.
    const Kiv::Base::WString* name = &info.mDisplayName;
    sendActorMessage(actor, 1, kMsgPlayerNameSet, name, plaqueTextOf(actor), uint32_t(identityFlag));
}

// Needs 64 writable bytes, the kNameSize of both actions that use it. In each packet the name
// covers bytes 10 to 73.
void writeName(uint8_t* at, const Kiv::Base::WString& name)
{
    name.toUtf8(reinterpret_cast<char*>(at), 64);
}

} // namespace

void ActionSetPlayerName::apply()
{
    Kiv::Gameplay::CActor* actor = mActor.resolve();
    CPlayerInfo* info = PlayerInfo::getOrCreate(actor);
    if (!info)
        return;
    // Store first, announce second: the message hands out the stored display name.
    PlayerInfo::setName(*info, mName);
    announceName(actor, *info, mIdentityFlag);
}

// Shared by replicate and sendTo so that a late joiner gets the same bytes as everyone else.
// Callers pass a zeroed buffer, and must not send it when this returns false. The identity flag is
// not part of the packet.
bool ActionSetPlayerName::pack(uint8_t (&packet)[kPacketSize])
{
    if (!mActor.resolve())
        return false;
    Kiv::Base::writeU16(packet, uint16_t(kPacketId));
    Kiv::Base::writeU64(packet + 2, wireActorId(mActor));
    writeName(packet + 10, mName);
    return true;
}

void ActionSetPlayerName::replicate()
{
    uint8_t packet[kPacketSize] = {};
    if (pack(packet))
        sendBroadcast(packet, kPacketSize, "PktSetPlayerName");
}

void ActionSetPlayerName::sendTo(int32_t peerId)
{
    uint8_t packet[kPacketSize] = {};
    if (pack(packet))
        Kiv::Gameplay::sendPacket(peerId, packet, kPacketSize, "PktSetPlayerName");
}

void ActionSetPlayerInfo::apply()
{
    Kiv::Gameplay::CActor* actor = mActor.resolve();
    CPlayerInfo* info = PlayerInfo::getOrCreate(actor);
    if (!info)
        return;
    PlayerInfo::setInfo(*info, mName, mPeerId.c_str(), mSecondId.c_str(), mDisconnectTime, mPlatformFamily,
                        mPlatformUserId.c_str(), mJoinOffset);
    // The host mark is written separately, as setInfo does not take it.
    info->mbIsHost = mbIsHost;
    // The host takes slot 0; for any other player this action leaves the slots alone.
    if (mbIsHost)
        PlayerSlots::assign(mActor.resolve(), 0);
    announceName(actor, *info, mIdentityFlag);
    // Sends the family as stored in the info, so this too has to follow setInfo.
    sendActorMessage(actor, 1, kMsgPlatformFamilySet, info->mPlatformFamily);
}

void ActionSetPlayerInfo::replicate()
{
    if (!mActor.resolve())
        return;
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, uint16_t(kPacketId));
    Kiv::Base::writeU64(packet + 2, wireActorId(mActor));
    writeName(packet + 10, mName);
    // The text fields follow each other without gaps: 74 + 37 = 111 for the second id, and 111 +
    // 64 = 175 for the host byte. A new size for one of them moves everything behind it.
    writeTextField(packet + 74, kPeerIdSize, mPeerId);
    writeTextField(packet + 111, kSecondIdSize, mSecondId);
    packet[175] = mbIsHost;
    Kiv::Base::writeU64(packet + 176, mDisconnectTime);
    Kiv::Base::writeF32(packet + 184, mJoinOffset);
    // One byte carries the platform family, so only values from 0 to 255 arrive unchanged.
    packet[188] = uint8_t(mPlatformFamily);
    writeTextField(packet + 189, kPlatformUserIdSize, mPlatformUserId);
    sendBroadcast(packet, kPacketSize, "PktSetPlayerInfo");
}

// ---------------------------------------------------------------- info fields

void ActionIncPlayerInfoField::apply()
{
    CPlayerInfo* info = PlayerInfo::getOrCreate(mActor.resolve());
    if (!info)
        return;
    PlayerInfo::addToInfoField(*info, mField, uint32_t(mKey), mDelta);
    // Read back after the addition, so peers get what was really stored. With 10 stored and a
    // delta of 5 the packet says 15, and a peer that takes it twice still has 15.
    mResult = PlayerInfo::infoField(*info, mField, uint32_t(mKey));
}

// Peers take the result as an absolute value.
void ActionIncPlayerInfoField::replicate()
{
    if (!mActor.resolve())
        return;
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, uint16_t(kPacketId));
    Kiv::Base::writeU64(packet + 2, wireActorId(mActor));
    packet[10] = mField;
    Kiv::Base::writeU32(packet + 11, uint32_t(mKey));
    // Stays 0 until apply has run with a CPlayerInfo, so replicating first would send 0 as the new
    // value.
    Kiv::Base::writeF32(packet + 15, mResult);
    sendBroadcast(packet, kPacketSize, "PktSetPlayerInfoField");
}

void ActionSetPlayerStatFieldAlt::apply() {}
void ActionSetPlayerStatFieldAlt::replicate() {}

// ---------------------------------------------------------------- loadout

void ActionSetLoadout::apply()
{
    const LoadoutRecord* loadout = &mLoadout;
    Kiv::Gameplay::CActor* actor = mActor.resolve();
    if (!actor)
        return;
    sendActorMessage(actor, 1, kMsgLoadoutSet, loadout);
    // Resolved again because handlers of the first message may have removed the actor, which would
    // leave the old pointer dangling.
    if ((actor = mActor.resolve()))
        sendActorMessage(actor, 1, kMsgLoadoutSetController, loadout);
}

bool ActionSetLoadout::pack(uint8_t (&packet)[kPacketSize])
{
    if (!mActor.resolve())
        return false;
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    Kiv::Base::writeU16(packet, uint16_t(kPacketId));
    Kiv::Base::writeU64(packet + 2, wireActorId(mActor));
    // The layout has room for exactly three slots: ids from 10, keys from 10 + 3 * 32 = 106,
    // levels from 106 + 3 * 4 = 118, end at 121. Slot 1, for instance, uses bytes 42, 110 and 119.
    // A different kSlotCount needs new offsets and a new packet size.
    for (uint32_t i = 0; i < LoadoutRecord::kSlotCount; ++i) {
        const GearItem& item = mLoadout.mSlots[i].mItem;
        writeTextField(packet + 10 + kItemIdSize * i, kItemIdSize, item.mItemId);
        // An item whose definition is not known travels as key 0, level 0.
        const Kiv::RTTI::TypeInfo* type = nullptr;
        // Without pools no item counts as known, so every key and level goes out as 0, while the
        // item id text is still sent.
        const bool known = pools && item.mDefinitionSymbol && pools->find(0, item.mDefinitionSymbol, &type);
        Kiv::Base::writeU32(packet + 106 + 4 * i, known ? item.mDefinitionSymbol : 0);
        packet[118 + i] = known ? uint8_t(item.mLevel) : 0;
    }
    return true;
}

void ActionSetLoadout::replicate()
{
    uint8_t packet[kPacketSize] = {};
    if (pack(packet))
        sendBroadcast(packet, kPacketSize, "PktSetLoadout");
}

void ActionSetLoadout::sendTo(int32_t peerId)
{
    uint8_t packet[kPacketSize] = {};
    if (pack(packet))
        Kiv::Gameplay::sendPacket(peerId, packet, kPacketSize, "PktSetLoadout");
}

// ---------------------------------------------------------------- ceremony queue

void ActionQueueCeremonyRewards::apply()
{
    Kiv::Gameplay::CActor* actor = mActor.resolve();
    if (!actor)
        return;
    // Only looks for the info and does not create it, unlike the setters above; without one the
    // rewards are dropped with a debug log line.
    auto* info = Kiv::Gameplay::findChild<CPlayerInfo>(actor);
    if (!info) {
        KIV_LOG(Kiv::Base::kLogDebug, "[ActionQueueCeremonyRewards] actor without player info");
        return;
    }
    // These are sets, so an id that is already queued is not queued twice.
    info->mQueuedIdsA.insert(mIdsA.begin(), mIdsA.end());
    info->mQueuedIdsB.insert(mIdsB.begin(), mIdsB.end());
    for (const QueuedAmount& amount : mCurrencies)
        PlayerInfo::setQueuedAmount(info->mQueuedCurrencies, amount.mKind, amount.mAmount);
    for (const QueuedAmount& amount : mMaterials)
        PlayerInfo::setQueuedAmount(info->mQueuedMaterials, amount.mKind, amount.mAmount);
}

void ActionQueueCeremonyRewards::replicate() {}

} // namespace Kiv::Solvane
