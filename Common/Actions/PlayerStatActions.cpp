// The player-statistic actions of the game: the increment of one statistic,
// the coin spend a client requests, and the mark of an artifact as seen.
#include "Common/Actions/GameActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

namespace {

// Changes single statistics in a player's run and lifetime sets and tells other machines about it.
// An increment notes both old values before it adds, and its packet holds them together with the
// delta. Spending coins adds to a statistic in both sets locally but sends its packet only to the
// server. Marking an artifact as seen touches the lifetime set alone. Only the increment creates a
// missing CPlayerInfo; the other two then change nothing.
constexpr uint32_t kSpentCoins = 1;
// The artifact id serves as the key under this attribute, so each artifact has its own seen value.
constexpr uint32_t kSeenAttribute = 265;

// Writes a complete 21-byte set-statistic packet, its own id included, with the same layout as
// ActionSetPlayerStatField sends. The two must stay in step. Set 0 is the run set and 1 the
// lifetime set.
void writeSetStatImage(uint8_t* at, uint64_t player, uint32_t attribute, uint8_t set, uint32_t key, float value)
{
    Kiv::Base::writeU16(at, ActionIncPlayerStatField::kSetStatPacketId);
    Kiv::Base::writeU64(at + 2, player);
    Kiv::Base::writeU16(at + 10, static_cast<uint16_t>(attribute));
    Kiv::Base::writeU8(at + 12, set);
    Kiv::Base::writeU32(at + 13, key);
    Kiv::Base::writeF32(at + 17, value);
}

} // namespace

void ActionIncPlayerStatField::apply()
{
    CPlayerInfo* info = PlayerInfo::getOrCreate(mActor.resolve());
    if (!info)
        return;
    // Must be read before the addition below. With 3 and 10 stored, a delta of 2 and mode 2, the
    // packet holds 3, 10 and 2, which gives 5 and 12 once the delta is added.
    mBefore[0] = info->mRunStats.getValue(mAttribute, mKey);
    mBefore[1] = info->mLifetimeStats.getValue(mAttribute, mKey);
    PlayerInfo::addToStat(*info, mAttribute, mMode, mKey, mDelta);
}

void ActionIncPlayerStatField::replicate()
{
    if (!mActor.resolve())
        return;
    const uint64_t player = Kiv::Gameplay::actorGuidOf(mActor);
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    writeSetStatImage(packet + 2, player, mAttribute, 0, mKey, mBefore[0]);
    writeSetStatImage(packet + 2 + kSetStatPacketSize, player, mAttribute, 1, mKey, mBefore[1]);
    // The increment follows the id and the two images: 2 + 21 + 21 = 44. It repeats player,
    // attribute and key, as each image is a packet of its own.
    Kiv::Base::writeU64(packet + 44, player);
    Kiv::Base::writeU16(packet + 52, static_cast<uint16_t>(mAttribute));
    Kiv::Base::writeU8(packet + 54, mMode);
    Kiv::Base::writeU32(packet + 55, mKey);
    Kiv::Base::writeF32(packet + 59, mDelta);
    Kiv::Gameplay::sendReplicated(-1, mOriginPeer, packet, kPacketSize, "PktIncPlayerStatField");
}

void ActionSpendCoins::apply()
{
    Kiv::Gameplay::CActor* actor = mActor.resolve();
    CPlayerInfo* info = actor ? Kiv::Gameplay::componentAs<CPlayerInfo>(
                                    Kiv::Gameplay::findChildOfType(actor, CPlayerInfo::sTypeIndex))
                              : nullptr;
    if (info)
        PlayerInfo::addToStat(*info, kSpentCoins, 2, 0, mAmount);
}

void ActionSpendCoins::replicate()
{
    if (!mActor.resolve())
        return;
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, Kiv::Gameplay::actorGuidOf(mActor));
    // The integer part, low 16 bits.
    const int64_t whole = mAmount >= 0.0f && mAmount < 4294967296.0f ? static_cast<int64_t>(mAmount) : 0;
    // An amount of 12.9 is sent as 12, and 70000 as 70000 - 65536 = 4464. Negative amounts, NaN
    // and values from 2^32 up were turned into 0 above, before the cast to an integer.
    Kiv::Base::writeU16(packet + 10, static_cast<uint16_t>(whole & 0xffff));
    sendRequestToServer(packet, kPacketSize, "PktSpendCoins");
}

void ActionMarkArtifactSeen::apply()
{
    // A mark can go from 0 to 1 but not back: once the value is 1, a later call with mbSeen 0 is
    // ignored.
    Kiv::Gameplay::CActor* actor = mActor.resolve();
    CPlayerInfo* info = actor ? Kiv::Gameplay::componentAs<CPlayerInfo>(
                                    Kiv::Gameplay::findChildOfType(actor, CPlayerInfo::sTypeIndex))
                              : nullptr;
    // Kept in the lifetime set; a value once set to 1 stays.
    if (info && info->mLifetimeStats.getValue(kSeenAttribute, mArtifact) == 0.0f)
        info->mLifetimeStats.setValue(kSeenAttribute, mArtifact, mbSeen != 0 ? 1.0f : 0.0f);
}

void ActionMarkArtifactSeen::replicate()
{
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, Kiv::Gameplay::actorGuidOf(mActor));
    Kiv::Base::writeU32(packet + 10, mArtifact);
    // Sent as the raw byte; apply treats any value other than 0 as seen.
    Kiv::Base::writeU8(packet + 14, mbSeen);
    Kiv::Gameplay::sendReplicated(-1, mOriginPeer, packet, kPacketSize, "PktMarkArtifactSeen");
}

} // namespace Kiv::Solvane
