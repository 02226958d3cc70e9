/*
 * Decides what becomes of each packet a client sends, from a table keyed by packet id. The
 * constructor fills the table through addRow, and the allow and set methods add the permitted
 * variables and buffs and the checks that need outside knowledge. decide finds the row, checks the
 * least length, then applies the row's rule to the sender's actor, id block or UUID. Rules that
 * relay end in relayed, which also checks the greatest length and the float fields. The policy
 * changes no world state; it returns a verdict for the caller to carry out.
 */
#include "KivGameplay/Server/ClientOriginPolicy.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketWire.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Gameplay {

namespace {

// The game's requests for its dedicated server (save records, play menu).
constexpr uint16_t kSaveRecordRequest = 161;
// Two bytes hold the packet id and nothing else, so these requests meet the length check without a
// body.
constexpr uint32_t kSaveRecordRequestSize = 2;
constexpr uint16_t kPlayMenuRequest = 196;
constexpr uint32_t kPlayMenuRequestSize = 2;
// A player's UUID field: 36 characters and the NUL.
constexpr uint32_t kUuidFieldSize = 37;

bool worldActorBears(uint64_t actor, uint32_t buff)
{
    CActor* found = findActorByGuid(actor);
    return found && hasBuffStacks(found, buff, 0);
}

// Each lookup step passes null on, so a missing actor, buff set or buff gives false. The
// definition is compared as well as the id, because the id alone could name a different buff on
// the same actor.
bool worldActorHolds(uint64_t actor, uint32_t buff, uint64_t buffId)
{
    CActor* found = findActorByGuid(actor);
    CBuffSet* set = found ? findChild<CBuffSet>(found) : nullptr;
    const CBuff* held = set ? set->findByNetId(buffId) : nullptr;
    return held && held->isActive() && getSlotTag(held) == buff;
}

// Reads without a length of its own: decide has already checked that the packet holds the row's
// size, so a row's float fields must lie inside that size. With offset 10, count 6 and halves, it
// reads bytes 10 to 21.
bool allNumbers(const uint8_t* packet, const ClientOriginPolicy::FloatFields& fields)
{
    const uint32_t width = fields.mbHalves ? 2 : 4;
    for (uint32_t i = 0; i < fields.mCount; ++i) {
        const uint8_t* at = packet + fields.mAt + i * width;
        const float value = fields.mbHalves ? Wire::readHalf(at) : Kiv::Base::readF32(at);
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

// A world id the holder of the block makes: its block above the low 32 bits,
// which count from 1.
bool isInIdBlock(uint64_t worldId, uint32_t block)
{
    // For block 3, 0x300000001 passes and 0x300000000 does not. Block 0 means that the peer holds
    // none, so it matches no id, not even a small one whose upper half is 0.
    return block != 0 && (worldId >> 32) == block && (worldId & 0xFFFFFFFFull) != 0;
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
    // Destination or position and direction; the aim point; the target
    // position.
    addRow(kMoveTo.mId, Rule::kOwnActorAt2, kMoveTo.mSize, {{10, 6, true}});
    addRow(kStopAt.mId, Rule::kOwnActorAt2, kStopAt.mSize, {{10, 6, true}});
    addRow(kAimAt.mId, Rule::kOwnActorAt2, kAimAt.mSize, {{10, 3, true}});
    addRow(kAimCancel.mId, Rule::kOwnActorAt2, kAimCancel.mSize);
    addRow(kPlayAbility.mId, Rule::kOwnActorAt2, kPlayAbility.mSize, {{18, 3, true}});
    // Each script-variable family in the order int, u64, float, hashed
    // string, two floats, three floats, its value at one offset.
    const auto addScriptFamily = [this](Rule rule, uint8_t valueAt, std::initializer_list<PacketLayout> family) {
        // Indexed by position in the family, so a family must keep the stated order and hold no
        // more than six layouts. With the value at 18, the float form checks bytes 18 to 21 and
        // the three-float form bytes 18 to 29; integers and hashes have no float to check.
        const uint8_t floatCounts[] = {0, 0, 1, 0, 2, 3};
        size_t kind = 0;
        for (const PacketLayout& layout : family) {
            const uint8_t count = floatCounts[kind++];
            if (count)
                addRow(layout.mId, rule, layout.mSize, {{valueAt, count, false}});
            else
                addRow(layout.mId, rule, layout.mSize);
        }
    };
    addScriptFamily(Rule::kOwnActorAt2, 18,
                    {kModifyAbilityScriptInt, kModifyAbilityScriptUint64, kModifyAbilityScriptFloat,
                     kModifyAbilityScriptHashedString, kModifyAbilityScriptVector2, kModifyAbilityScriptVector3});
    addScriptFamily(Rule::kOwnActorAt2, 14,
                    {kModifyActorScriptInt, kModifyActorScriptUint64, kModifyActorScriptFloat,
                     kModifyActorScriptHashedString, kModifyActorScriptVector2, kModifyActorScriptVector3});
    addScriptFamily(Rule::kOwnActorAt2, 22,
                    {kModifyBuffScriptInt, kModifyBuffScriptUint64, kModifyBuffScriptFloat,
                     kModifyBuffScriptHashedString, kModifyBuffScriptVector2, kModifyBuffScriptVector3});
    // The value follows the 32-bit variable name: level names start at 2, so values start at 6;
    // team names start at 3, so values start at 7.
    addScriptFamily(Rule::kLevelVariable, 6,
                    {kModifyLevelScriptInt, kModifyLevelScriptUint64, kModifyLevelScriptFloat,
                     kModifyLevelScriptHashedString, kModifyLevelScriptVector2, kModifyLevelScriptVector3});
    addScriptFamily(Rule::kTeamVariable, 7,
                    {kModifyTeamScriptInt, kModifyTeamScriptUint64, kModifyTeamScriptFloat,
                     kModifyTeamScriptHashedString, kModifyTeamScriptVector2, kModifyTeamScriptVector3});
    // The duration (negative: unlimited, so any number goes); the full form
    // adds three float parameters.
    addRow(kApplyBuffBasic.mId, Rule::kClientBuff, kApplyBuffBasic.mSize, {{34, 1, true}});
    // Two groups are needed because the halves are not adjacent: bytes 42 to 47 and 52 to 53 are
    // checked, and the four between them are not read as floats.
    addRow(kApplyBuff.mId, Rule::kClientBuff, kApplyBuff.mSize, {{42, 3, true}, {52, 1, true}});
}

void ClientOriginPolicy::addRow(uint16_t packetId, Rule rule, uint32_t size, std::initializer_list<FloatFields> floats)
{
    // Assignment replaces a row that already exists, so the last addRow for an id decides its
    // rule, size and floats. The float fields take effect only under rules that end in relayed.
    mRows[packetId] = {rule, size, std::vector<FloatFields>(floats)};
}

std::vector<uint16_t> ClientOriginPolicy::serverOnlyIds() const
{
    std::vector<uint16_t> ids;
    for (const auto& [id, row] : mRows) {
        // kOwnSourceAt2 belongs here too: once the actor matches, decide answers kServerOnly for
        // it.
        if (row.mRule == Rule::kServerOnly || row.mRule == Rule::kOwnSourceAt2)
            ids.push_back(id);
    }
    // The table is unordered, so the ascending order has to be made here.
    std::sort(ids.begin(), ids.end());
    return ids;
}

ClientOriginPolicy::Decision ClientOriginPolicy::relayed(const Row& row, const uint8_t* packet, uint32_t length)
{
    // Rounds the size up to whole blocks: 22 gives (22 + 7) / 8 * 8 = 24, so 24 bytes pass and 25
    // are dropped. The lower bound was checked in decide.
    if (length > (row.mSize + kPadding - 1) / kPadding * kPadding)
        return {Verdict::kDrop, "long"};
    for (const FloatFields& fields : row.mFloats) {
        if (!allNumbers(packet, fields))
            return {Verdict::kDrop, "not-finite"};
    }
    // Passing on the row's size instead of the received length leaves the padding bytes behind.
    return {Verdict::kRelay, nullptr, row.mSize};
}

ClientOriginPolicy::Decision ClientOriginPolicy::decide(const uint8_t* packet, uint32_t length, uint64_t peerActor,
                                                        uint32_t peerIdBlock, const char* peerUuid) const
{
    // The id takes two bytes, so anything shorter cannot be looked up.
    if (!packet || length < 2)
        return {Verdict::kDrop, "empty"};
    const auto row = mRows.find(Kiv::Base::readU16(packet));
    if (row == mRows.end())
        return {Verdict::kDrop, "not-allowed"};
    // This check covers all the fixed-offset reads below, so a row's size must reach past what its
    // rule reads: at least 30 bytes for kClientBuff, with its 32-bit buff at 26, and 39 for
    // kOwnPlayerAt2, with 37 bytes from 2.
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
    case Rule::kOwnRequestAt2:
    case Rule::kOwnRequestAt3: {
        const uint32_t actorAt = row->second.mRule == Rule::kOwnRequestAt3 ? 3 : 2;
        // A peer without a bound actor is turned away first; otherwise its 0 would match a packet
        // that names actor 0. The mask brings the peer's id to the width that the packet carries.
        if (peerActor == 0 || Wire::readActor(packet + actorAt) != (peerActor & Wire::kActorIdMask))
            return {Verdict::kDrop, "not-own-actor"};
        // The four rules share the ownership test and part here: a source goes to the dedicated
        // server, a request is handled without relaying, and kOwnActorAt2 goes on to the relay
        // checks.
        if (row->second.mRule == Rule::kOwnSourceAt2)
            return {Verdict::kServerOnly, nullptr};
        if (row->second.mRule != Rule::kOwnActorAt2)
            return {Verdict::kHandle, nullptr};
        return relayed(row->second, packet, length);
    }
    case Rule::kPlayerRequest:
        if (!peerUuid || !*peerUuid)
            return {Verdict::kDrop, "not-joined"};
        return {Verdict::kHandle, nullptr};
    case Rule::kLeaderRequest:
        if (!peerUuid || !*peerUuid)
            return {Verdict::kDrop, "not-joined"};
        if (!mpfnIsLeader || !mpfnIsLeader(mpLeaderContext, peerUuid))
            return {Verdict::kDrop, "not-leader"};
        return {Verdict::kHandle, nullptr};
    case Rule::kOwnPlayerAt2:
        // The null and empty tests must come before the comparison, which reads peerUuid as text.
        if (!peerUuid || !*peerUuid || Wire::readFixedText(packet + 2, kUuidFieldSize) != peerUuid)
            return {Verdict::kDrop, "not-own-player"};
        return relayed(row->second, packet, length);
    case Rule::kLevelVariable:
    case Rule::kTeamVariable: {
        const uint32_t name = Kiv::Base::readU32(packet + (row->second.mRule == Rule::kLevelVariable ? 2 : 3));
        // The set starts empty, so until allowClientVariable is called every level and team
        // variable change is dropped.
        if (!mClientVariables.count(name))
            return {Verdict::kDrop, "variable-not-allowed"};
        return relayed(row->second, packet, length);
    }
    case Rule::kClientBuff: {
        // The entry found gives both halves of the permission: its key is the buff, its value the
        // marker that the target must bear.
        const auto allowed = mClientBuffs.find(Kiv::Base::readU32(packet + 26));
        if (allowed == mClientBuffs.end())
            return {Verdict::kDrop, "buff-not-allowed"};
        if (peerActor == 0 || Wire::readActor(packet + 10) != (peerActor & Wire::kActorIdMask))
            return {Verdict::kDrop, "not-own-actor"};
        // A new buff keeps this id on every peer: one from another client's
        // block or the server's would name what they made. A reapplication
        // names the buff the target bears.
        const uint64_t target = Wire::readActor(packet + 18);
        const uint64_t buffId = Kiv::Base::readU64(packet + 2);
        const HoldsBuff holds = mpfnHoldsBuff ? mpfnHoldsBuff : &worldActorHolds;
        // With block 3, id 0x300000005 passes without a lookup. Any other id must be nonzero,
        // within the actor id mask and held by the target as this same buff; the cheap range tests
        // run before the lookup.
        if (!isInIdBlock(buffId, peerIdBlock) &&
            (buffId == 0 || buffId > Wire::kActorIdMask || !holds(target, allowed->first, buffId)))
            return {Verdict::kDrop, "buff-id-not-own"};
        // The marker is required for a reapplication as well as for a new buff.
        const BearsBuff bears = mpfnBearsBuff ? mpfnBearsBuff : &worldActorBears;
        if (!bears(target, allowed->second))
            return {Verdict::kDrop, "target-not-marked"};
        return relayed(row->second, packet, length);
    }
    }
    // Every rule has a case that returns, so this is reached only by a rule value without one, and
    // such a packet is dropped.
    return {Verdict::kDrop, "not-allowed"};
}

} // namespace Kiv::Gameplay
