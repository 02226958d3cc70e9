#include "KivGameplay/Server/ClientOriginPolicy.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketWire.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <algorithm>

namespace Kiv::Gameplay {

namespace {

// The game's requests for its dedicated server (save records, play menu).
constexpr uint16_t kSaveRecordRequest = 161;
constexpr uint32_t kSaveRecordRequestSize = 2;
constexpr uint16_t kPlayMenuRequest = 196;
constexpr uint32_t kPlayMenuRequestSize = 2;

bool worldActorBears(uint64_t actor, uint32_t buff)
{
    CActor* found = findActorByGuid(actor);
    return found && hasBuffStacks(found, buff, 0);
}

} // namespace

ClientOriginPolicy::ClientOriginPolicy()
{
    using namespace Packets;
    addRow(kHello.mId, Rule::kHello, kHello.mSize);
    addRow(kLeaveRequest.mId, Rule::kLeave, kLeaveRequest.mSize);
    addRow(kNetworkPing.mId, Rule::kPingEcho, kNetworkPing.mSize);
    addRow(kReceiveDamage.mId, Rule::kOwnSourceAt2, kReceiveDamage.mSize);
    addRow(kSoundResponseFinished.mId, Rule::kServerOnly, kSoundResponseFinished.mSize);
    addRow(kSaveRecordRequest, Rule::kServerOnly, kSaveRecordRequestSize);
    addRow(kPlayMenuRequest, Rule::kServerOnly, kPlayMenuRequestSize);
    for (const PacketLayout& layout : {kMoveTo, kStopAt, kAimAt, kAimCancel, kPlayAbility})
        addRow(layout.mId, Rule::kOwnActorAt2, layout.mSize);
    for (const PacketLayout& layout :
         {kModifyAbilityScriptInt, kModifyAbilityScriptUint64, kModifyAbilityScriptFloat,
          kModifyAbilityScriptHashedString, kModifyAbilityScriptVector2, kModifyAbilityScriptVector3,
          kModifyActorScriptInt, kModifyActorScriptUint64, kModifyActorScriptFloat, kModifyActorScriptHashedString,
          kModifyActorScriptVector2, kModifyActorScriptVector3, kModifyBuffScriptInt, kModifyBuffScriptUint64,
          kModifyBuffScriptFloat, kModifyBuffScriptHashedString, kModifyBuffScriptVector2, kModifyBuffScriptVector3})
        addRow(layout.mId, Rule::kOwnActorAt2, layout.mSize);
    for (const PacketLayout& layout :
         {kModifyLevelScriptInt, kModifyLevelScriptUint64, kModifyLevelScriptFloat, kModifyLevelScriptHashedString,
          kModifyLevelScriptVector2, kModifyLevelScriptVector3})
        addRow(layout.mId, Rule::kLevelVariable, layout.mSize);
    for (const PacketLayout& layout :
         {kModifyTeamScriptInt, kModifyTeamScriptUint64, kModifyTeamScriptFloat, kModifyTeamScriptHashedString,
          kModifyTeamScriptVector2, kModifyTeamScriptVector3})
        addRow(layout.mId, Rule::kTeamVariable, layout.mSize);
    addRow(kApplyBuffBasic.mId, Rule::kClientBuff, kApplyBuffBasic.mSize);
    addRow(kApplyBuff.mId, Rule::kClientBuff, kApplyBuff.mSize);
}

void ClientOriginPolicy::addRow(uint16_t packetId, Rule rule, uint32_t size) { mRows[packetId] = {rule, size}; }

std::vector<uint16_t> ClientOriginPolicy::serverOnlyIds() const
{
    std::vector<uint16_t> ids;
    for (const auto& [id, row] : mRows) {
        if (row.mRule == Rule::kServerOnly || row.mRule == Rule::kOwnSourceAt2)
            ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

ClientOriginPolicy::Decision ClientOriginPolicy::decide(const uint8_t* packet, uint32_t length,
                                                        uint64_t peerActor) const
{
    if (!packet || length < 2)
        return {Verdict::kDrop, "empty"};
    const auto row = mRows.find(Kiv::Base::readU16(packet));
    if (row == mRows.end())
        return {Verdict::kDrop, "not-allowed"};
    if (length < row->second.mSize)
        return {Verdict::kDrop, "short"};
    switch (row->second.mRule) {
    case Rule::kHello:
        return {Verdict::kHello, nullptr};
    case Rule::kLeave:
        return {Verdict::kLeave, nullptr};
    case Rule::kPingEcho:
        return {Verdict::kPingEcho, nullptr};
    case Rule::kServerOnly:
        return {Verdict::kServerOnly, nullptr};
    case Rule::kOwnSourceAt2:
    case Rule::kOwnActorAt2:
        if (peerActor == 0 || Wire::readActor(packet + 2) != (peerActor & Wire::kActorIdMask))
            return {Verdict::kDrop, "not-own-actor"};
        return {row->second.mRule == Rule::kOwnSourceAt2 ? Verdict::kServerOnly : Verdict::kRelay, nullptr};
    case Rule::kLevelVariable:
    case Rule::kTeamVariable: {
        const uint32_t name = Kiv::Base::readU32(packet + (row->second.mRule == Rule::kLevelVariable ? 2 : 3));
        if (!mClientVariables.count(name))
            return {Verdict::kDrop, "variable-not-allowed"};
        return {Verdict::kRelay, nullptr};
    }
    case Rule::kClientBuff: {
        const auto allowed = mClientBuffs.find(Kiv::Base::readU32(packet + 26));
        if (allowed == mClientBuffs.end())
            return {Verdict::kDrop, "buff-not-allowed"};
        if (peerActor == 0 || Wire::readActor(packet + 10) != (peerActor & Wire::kActorIdMask))
            return {Verdict::kDrop, "not-own-actor"};
        const BearsBuff bears = mpfnBearsBuff ? mpfnBearsBuff : &worldActorBears;
        if (!bears(Wire::readActor(packet + 18), allowed->second))
            return {Verdict::kDrop, "target-not-marked"};
        return {Verdict::kRelay, nullptr};
    }
    }
    return {Verdict::kDrop, "not-allowed"};
}

} // namespace Kiv::Gameplay
