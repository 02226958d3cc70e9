// The actions that put a player's saved progression onto its CPlayerInfo:
// one statistic, one info field, the artifact inventory and the carried
// artifact.
#include "Common/Actions/GameActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Kiv::Solvane {

namespace {

CPlayerInfo* findPlayerInfo(Kiv::Gameplay::CActor* actor)
{
    return actor ? Kiv::Gameplay::componentAs<CPlayerInfo>(
                       Kiv::Gameplay::findChildOfType(actor, CPlayerInfo::sTypeIndex))
                 : nullptr;
}

CPlayerInfo* findOrCreatePlayerInfo(Kiv::Gameplay::CActor* actor)
{
    CPlayerInfo* info = findPlayerInfo(actor);
    if (!info && actor)
        info = Kiv::Gameplay::componentAs<CPlayerInfo>(Kiv::Gameplay::createComponent(actor, CPlayerInfo::sTypeIndex));
    return info;
}

} // namespace

void ActionSetPlayerStatField::apply()
{
    CPlayerInfo* info = findPlayerInfo(mActor.resolve());
    if (!info)
        return;
    if (mScope == uint8_t(StatScope::Run))
        info->mRunStats.setValue(mAttribute, mKey, mValue);
    else if (mScope == uint8_t(StatScope::Lifetime))
        info->mLifetimeStats.setValue(mAttribute, mKey, mValue);
}

void ActionSetPlayerStatField::replicate()
{
    if (!mActor.resolve())
        return;
    uint8_t packet[kPacketSize] = {};
    Kiv::Base::writeU16(packet, kPacketId);
    Kiv::Base::writeU64(packet + 2, Kiv::Gameplay::actorGuidOf(mActor));
    Kiv::Base::writeU16(packet + 10, static_cast<uint16_t>(mAttribute));
    Kiv::Base::writeU8(packet + 12, mScope);
    Kiv::Base::writeU32(packet + 13, mKey);
    Kiv::Base::writeF32(packet + 17, mValue);
    Kiv::Gameplay::sendReplicated(-1, mOriginPeer, packet, kPacketSize, "PktSetPlayerStatField");
}

void ActionSetPlayerInfoField::apply()
{
    CPlayerInfo* info = findOrCreatePlayerInfo(mActor.resolve());
    if (!info)
        return;
    if (mKind < CPlayerInfo::kFloatFieldCount)
        info->mFloatFields[mKind] = mValue;
    else if (mKind == kKeyedField)
        info->setKeyedField(mKey, clampedInt(mValue));
}

void ActionSetPlayerInfoField::replicate()
{
    if (!mActor.resolve())
        return;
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
    CPlayerInfo* info = findPlayerInfo(mActor.resolve());
    if (!info)
        return;
    const size_t count = size_t(std::min(mValues32.count(), mValues8.count()));
    std::vector<std::pair<uint32_t, uint8_t>> entries;
    entries.reserve(count);
    for (size_t i = 0; i < count; ++i)
        entries.emplace_back(mValues32[i], mValues8[i]);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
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
    const size_t count = std::min({size_t(mValues32.count()), size_t(mValues8.count()), size_t(kPacketEntries)});
    for (size_t i = 0; i < count; ++i) {
        Kiv::Base::writeU32(packet + 10 + 4 * i, mValues32[i]);
        Kiv::Base::writeU8(packet + 138 + i, mValues8[i]);
    }
    Kiv::Gameplay::sendReplicated(-1, mOriginPeer, packet, kPacketSize, "PktSetArtifactInventory");
}

void ActionSetPlayerName::apply() {}
void ActionSetPlayerName::replicate() {}

void ActionSetPlayerInfo::apply() {}
void ActionSetPlayerInfo::replicate() {}

void ActionIncPlayerInfoField::apply() {}
void ActionIncPlayerInfoField::replicate() {}

void ActionSetPlayerStatFieldAlt::apply() {}
void ActionSetPlayerStatFieldAlt::replicate() {}

void ActionSetLoadout::apply() {}
void ActionSetLoadout::replicate() {}

} // namespace Kiv::Solvane
