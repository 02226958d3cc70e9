/*
 * Checks how ClientOriginPolicy judges packets that clients send. The tests build raw packets,
 * pass them to decide with what is known of the sender (its actor, its block of world ids, its
 * UUID) and compare the verdict, and in places the reason and the relayed length. What a policy
 * permits beyond its built-in rows, such as added rows, variables, buffs and callbacks, has to be
 * set before decide is called. The helpers start from zeroed packets and write the fields a rule
 * looks at, so a refusal can be traced to the one thing a case changes.
 */
#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketWire.h"
#include "KivGameplay/Server/ClientOriginPolicy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Gameplay;
using Verdict = ClientOriginPolicy::Verdict;

// Gives a packet of the layout's exact size, zero except for its id and, where 2 + 8 bytes fit, an
// actor at offset 2. The actor is written whatever the layout keeps there, so a caller with
// another field at 2 has to write over it.
std::vector<uint8_t> packetOf(const PacketLayout& layout, uint64_t actorAt2 = 0)
{
    std::vector<uint8_t> packet(layout.mSize, 0);
    Kiv::Base::writeU16(packet.data(), layout.mId);
    if (layout.mSize >= 10)
        Wire::writeActor(packet.data() + 2, actorAt2);
    return packet;
}

// Uses the built-in rows alone, with a sender that has an actor but neither a block nor a UUID.
// Pairs that differ in the actor show a rule that reads it: kReceiveDamage goes from kServerOnly
// to kDrop when it names another actor. kActorDestroy and kTeleport are dropped even for the
// sender's own.
TEST(ClientOriginPolicyTest, EachRowDecidesByItsRule)
{
    // Has a bit set above the low 32, as the ids from a client's block do: this is (1 << 32) + 1.
    constexpr uint64_t kOwn = 0x100000001ull;
    constexpr uint64_t kOther = 7;
    const ClientOriginPolicy policy;
    struct Case {
        PacketLayout layout;
        uint64_t actor;
        Verdict verdict;
    };
    const Case cases[] = {
        {Packets::kHello, 0, Verdict::kHello},
        {Packets::kLeaveRequest, 0, Verdict::kLeave},
        {Packets::kNetworkPing, 0, Verdict::kPingEcho},
        {Packets::kSoundResponseFinished, 0, Verdict::kServerOnly},
        {Packets::kReceiveDamage, kOwn, Verdict::kServerOnly},
        {Packets::kReceiveDamage, kOther, Verdict::kDrop},
        {Packets::kMoveTo, kOwn, Verdict::kRelay},
        {Packets::kMoveTo, kOther, Verdict::kDrop},
        {Packets::kStopAt, kOwn, Verdict::kRelay},
        {Packets::kAimAt, kOwn, Verdict::kRelay},
        {Packets::kAimCancel, kOther, Verdict::kDrop},
        {Packets::kPlayAbility, kOwn, Verdict::kRelay},
        {Packets::kModifyAbilityScriptInt, kOwn, Verdict::kRelay},
        {Packets::kModifyBuffScriptVector3, kOther, Verdict::kDrop},
        {Packets::kActorDestroy, kOwn, Verdict::kDrop},
        {Packets::kPeerJoined, 0, Verdict::kDrop},
        {Packets::kTeleport, kOwn, Verdict::kDrop},
        {Packets::kModifyLevelScriptInt, 0, Verdict::kDrop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout.mpName);
        const std::vector<uint8_t> packet = packetOf(c.layout, c.actor);
        EXPECT_EQ(policy.decide(packet.data(), uint32_t(packet.size()), kOwn).mVerdict, c.verdict);
    }
}

// The ids the dedicated server reads: the rows that may answer kServerOnly,
// as the rows stand.
TEST(ClientOriginPolicyTest, ServerOnlyIdsFollowTheRows)
{
    // A row for an id that already has one replaces it: the sound row becomes kLeave, so 38 goes
    // from the list. Id 3 joins because a kOwnSourceAt2 row can answer kServerOnly, while 4 stays
    // out because its request is handled. The ids are expected in ascending order, so 3 comes
    // first although 250 was added before it.
    ClientOriginPolicy policy;
    EXPECT_EQ(policy.serverOnlyIds(), (std::vector<uint16_t>{15, 38, 161, 196}));
    policy.addRow(250, ClientOriginPolicy::Rule::kServerOnly, 2);
    policy.addRow(3, ClientOriginPolicy::Rule::kOwnSourceAt2, 10);
    policy.addRow(4, ClientOriginPolicy::Rule::kOwnRequestAt2, 10); // read here
    policy.addRow(Packets::kSoundResponseFinished.mId, ClientOriginPolicy::Rule::kLeave, 2);
    EXPECT_EQ(policy.serverOnlyIds(), (std::vector<uint16_t>{3, 15, 161, 196, 250}));
}

// A request whose actor follows a one-byte field (a HUD element's close) is
// read here only from the peer bound to that actor, and is never relayed.
TEST(ClientOriginPolicyTest, ARequestWithItsActorAtThreeIsHandledForItsOwnPeerOnly)
{
    constexpr uint16_t kClose = 185;
    constexpr uint32_t kCloseSize = 11;
    constexpr uint64_t kOwn = 0x100000001ull;
    ClientOriginPolicy policy;
    policy.addRow(kClose, ClientOriginPolicy::Rule::kOwnRequestAt3, kCloseSize);
    const auto closeNaming = [&](uint64_t actor) {
        std::vector<uint8_t> packet(kCloseSize, 0);
        Kiv::Base::writeU16(packet.data(), kClose);
        // A nonzero byte ahead of the actor. It makes a read at offset 2 yield a different number
        // from one at 3, which the check with the second policy below needs.
        packet[2] = 15;
        Wire::writeActor(packet.data() + 3, actor);
        return packet;
    };
    struct Case {
        uint64_t named;
        uint64_t sender;
        uint32_t length;
        Verdict verdict;
        const char* reason;
    };
    // The size of 11 plus 5 is 16, the next multiple of eight, so a padded request is still
    // handled. Actor 0 is refused on either side, as the packet's actor or as the sender's, and 10
    // bytes are too short even though the actor is right.
    const Case cases[] = {
        {kOwn, kOwn, kCloseSize, Verdict::kHandle, nullptr},
        {kOwn, kOwn, kCloseSize + 5, Verdict::kHandle, nullptr},
        {7, kOwn, kCloseSize, Verdict::kDrop, "not-own-actor"},
        {0, kOwn, kCloseSize, Verdict::kDrop, "not-own-actor"},
        {kOwn, 0, kCloseSize, Verdict::kDrop, "not-own-actor"},
        {kOwn, kOwn, kCloseSize - 1, Verdict::kDrop, "short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.named << " from " << c.sender << " length " << std::dec
                                        << c.length);
        std::vector<uint8_t> packet = closeNaming(c.named);
        // Grows the buffer so that decide is never told of more bytes than exist. For the length
        // of 10 the buffer keeps its 11 bytes, and the length passed is what makes the packet
        // short.
        packet.resize(std::max<size_t>(packet.size(), c.length), 0);
        const auto decision = policy.decide(packet.data(), c.length, c.sender);
        EXPECT_EQ(decision.mVerdict, c.verdict);
        if (c.reason) {
            EXPECT_STREQ(decision.mpReason, c.reason);
        }
    }
    // The same bytes read with the actor at 2 name no actor of the sender.
    ClientOriginPolicy atTwo;
    atTwo.addRow(kClose, ClientOriginPolicy::Rule::kOwnRequestAt2, kCloseSize);
    const std::vector<uint8_t> packet = closeNaming(kOwn);
    EXPECT_EQ(atTwo.decide(packet.data(), kCloseSize, kOwn).mVerdict, Verdict::kDrop);
    // Not a row the server reads unasked.
    EXPECT_EQ(policy.serverOnlyIds(), ClientOriginPolicy().serverOnlyIds());
}

// The packet names actor 0 and the sender's actor is 0 too, so a bare comparison would find them
// equal. Zero has to mean that there is no actor.
TEST(ClientOriginPolicyTest, PeersWithoutAnActorMayNotMoveAnything)
{
    const ClientOriginPolicy policy;
    const std::vector<uint8_t> move = packetOf(Packets::kMoveTo, 0);
    EXPECT_EQ(policy.decide(move.data(), uint32_t(move.size()), 0).mVerdict, Verdict::kDrop);
}

TEST(ClientOriginPolicyTest, ShortPacketsAreDroppedBeforeAnyFieldIsRead)
{
    const ClientOriginPolicy policy;
    const std::vector<uint8_t> move = packetOf(Packets::kMoveTo, 5);
    // Lengths 0 and 1 do not hold the id, 2 holds nothing else, 9 ends one byte before the actor
    // does, and the last lacks one byte of the layout. The bytes behind the pointer are complete
    // and name the sender's own actor, so the length is the sole ground for refusal.
    for (uint32_t length : {0u, 1u, 2u, 9u, uint32_t(Packets::kMoveTo.mSize - 1)}) {
        const auto decision = policy.decide(move.data(), length, 5);
        EXPECT_EQ(decision.mVerdict, Verdict::kDrop) << length;
    }
    // Without data even the id cannot be read, so the length has to be tested before the pointer
    // is used.
    EXPECT_EQ(policy.decide(nullptr, 0, 5).mVerdict, Verdict::kDrop);
}

// A packet that names a player by UUID passes only from that player.
TEST(ClientOriginPolicyTest, APlayersOwnUuidPassesAndNoOtherDoes)
{
    constexpr uint16_t kReady = 225;
    constexpr uint32_t kReadySize = 39;
    constexpr char kOwn[] = "0f8fad5b-d9cb-469f-a165-70867728950e";
    ClientOriginPolicy policy;
    policy.addRow(kReady, ClientOriginPolicy::Rule::kOwnPlayerAt2, kReadySize);
    // The UUID must fit the 37 bytes from offset 2. Its 36 characters fill bytes 2 to 37, and byte
    // 38 stays zero from the vector's initial fill and ends the text.
    const auto packetNaming = [&](const std::string& uuid) {
        std::vector<uint8_t> packet(kReadySize, 0);
        Kiv::Base::writeU16(packet.data(), kReady);
        std::copy(uuid.begin(), uuid.end(), packet.begin() + 2);
        return packet;
    };
    struct Case {
        const char* named;
        const char* sender;
        Verdict verdict;
    };
    // The second name differs from the sender's in its first character alone. An empty name, an
    // empty sender and a null sender are no match, and the null one must not be read as text.
    const Case cases[] = {
        {kOwn, kOwn, Verdict::kRelay},
        {"1f8fad5b-d9cb-469f-a165-70867728950e", kOwn, Verdict::kDrop},
        {"", kOwn, Verdict::kDrop},
        {kOwn, "", Verdict::kDrop},
        {kOwn, nullptr, Verdict::kDrop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.named) + " from " + (c.sender ? c.sender : "(none)"));
        const std::vector<uint8_t> packet = packetNaming(c.named);
        // Actor and block are both 0 here, so the pass in the first case rests on the UUID alone.
        const auto decision = policy.decide(packet.data(), uint32_t(packet.size()), 0, 0, c.sender);
        EXPECT_EQ(decision.mVerdict, c.verdict);
        if (c.verdict == Verdict::kRelay)
            EXPECT_EQ(decision.mRelayLength, kReadySize);
        else
            EXPECT_STREQ(decision.mpReason, "not-own-player");
    }
    // Without the row the packet is not a client's to send.
    const std::vector<uint8_t> packet = packetNaming(kOwn);
    EXPECT_EQ(ClientOriginPolicy().decide(packet.data(), uint32_t(packet.size()), 0, 0, kOwn).mVerdict, Verdict::kDrop);
}

// A player's own set-up is read here from a peer that said who it is, even
// before it has an actor, and never goes on to the other players.
TEST(ClientOriginPolicyTest, APlayerRequestIsHandledForAnIdentifiedPeerOnly)
{
    constexpr uint16_t kSetUp = 161;
    constexpr uint32_t kSetUpSize = 346;
    ClientOriginPolicy policy;
    policy.addRow(kSetUp, ClientOriginPolicy::Rule::kPlayerRequest, kSetUpSize);
    // Nothing but the id is filled in: who is asking comes from the UUID given to decide, not from
    // the packet's content.
    std::vector<uint8_t> packet(kSetUpSize, 0);
    Kiv::Base::writeU16(packet.data(), kSetUp);
    struct Case {
        uint32_t length;
        const char* sender;
        uint64_t actor;
        Verdict verdict;
        const char* reason;
    };
    // The first two cases differ in the actor alone and are both handled. Being identified is what
    // counts, so an empty or null UUID is refused as not joined, and a known player's request that
    // lacks one byte is refused as short.
    const Case cases[] = {
        {kSetUpSize, "0f8fad5b-d9cb-469f-a165-70867728950e", 0, Verdict::kHandle, nullptr},
        {kSetUpSize, "0f8fad5b-d9cb-469f-a165-70867728950e", 7, Verdict::kHandle, nullptr},
        {kSetUpSize, "", 0, Verdict::kDrop, "not-joined"},
        {kSetUpSize, nullptr, 0, Verdict::kDrop, "not-joined"},
        {kSetUpSize - 1, "0f8fad5b-d9cb-469f-a165-70867728950e", 0, Verdict::kDrop, "short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " bytes from " + (c.sender ? c.sender : "(none)"));
        const auto decision = policy.decide(packet.data(), c.length, c.actor, 0, c.sender);
        EXPECT_EQ(decision.mVerdict, c.verdict);
        if (c.reason) {
            EXPECT_STREQ(decision.mpReason, c.reason);
        }
    }
    // It is read here, so it is not among the ids left to another reader.
    const std::vector<uint16_t> unread = policy.serverOnlyIds();
    // A fresh policy lists 161 among these ids, so a count of 0 shows that the added row took the
    // place of the built-in one.
    EXPECT_EQ(std::count(unread.begin(), unread.end(), kSetUp), 0);
}

// A request only the match's leader may make: the leader check names who
// leads; without a check nobody does.
TEST(ClientOriginPolicyTest, LeaderRequestsOnlyFromTheLeader)
{
    constexpr uint16_t kKick = 196;
    constexpr uint32_t kKickSize = 39;
    // Static so that the lambda below can use the array without capturing it. A lambda with a
    // capture would no longer convert to a plain function pointer.
    static constexpr char kLeader[] = "0f8fad5b-d9cb-469f-a165-70867728950e";
    constexpr char kOther[] = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
    std::vector<uint8_t> packet(kKickSize, 0);
    Kiv::Base::writeU16(packet.data(), kKick);

    ClientOriginPolicy policy;
    policy.addRow(kKick, ClientOriginPolicy::Rule::kLeaderRequest, kKickSize);
    // Even the leader's UUID is refused while no check is set, so forgetting to set one closes
    // these requests instead of opening them to all.
    EXPECT_STREQ(policy.decide(packet.data(), kKickSize, 0, 0, kLeader).mpReason, "not-leader") << "no check";

    int asked = 0;
    // The counter is reached through the context pointer, which comes back with each call of the
    // check, so it has to live as long as decide may be called on this policy.
    policy.setLeaderCheck(
        [](void* context, const char* uuid) {
            ++*static_cast<int*>(context);
            return std::string(uuid) == kLeader;
        },
        &asked);
    struct Case {
        uint32_t length;
        const char* sender;
        Verdict verdict;
        const char* reason;
    };
    const Case cases[] = {
        {kKickSize, kLeader, Verdict::kHandle, nullptr},
        {kKickSize, kOther, Verdict::kDrop, "not-leader"},
        {kKickSize, "", Verdict::kDrop, "not-joined"},
        {kKickSize, nullptr, Verdict::kDrop, "not-joined"},
        {kKickSize - 1, kLeader, Verdict::kDrop, "short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " bytes from " + (c.sender ? c.sender : "(none)"));
        // The actor 5 and the block 1 stay the same in all five cases and earn the sender nothing:
        // leadership is settled by the UUID.
        const auto decision = policy.decide(packet.data(), c.length, 5, 1, c.sender);
        EXPECT_EQ(decision.mVerdict, c.verdict);
        if (c.reason) {
            EXPECT_STREQ(decision.mpReason, c.reason);
        }
    }
    // The first two cases reach the check. The empty UUID, the null one and the short packet are
    // refused before it, so the check is never handed a null text, from which its std::string
    // could not be built.
    EXPECT_EQ(asked, 2) << "asked only for joined players' whole requests";
    const std::vector<uint16_t> unread = policy.serverOnlyIds();
    // As with 161 above, a fresh policy lists 196, and the row for leader requests replaces that
    // entry.
    EXPECT_EQ(std::count(unread.begin(), unread.end(), kKick), 0);
}

TEST(ClientOriginPolicyTest, ScriptVariablesOnlyWhenRegisteredForClients)
{
    ClientOriginPolicy policy;
    std::vector<uint8_t> level = packetOf(Packets::kModifyLevelScriptFloat);
    // A level packet holds the variable's id at 2. A team packet has one byte ahead of it and so
    // holds the id at 3.
    Kiv::Base::writeU32(level.data() + 2, 0xabcd);
    std::vector<uint8_t> team = packetOf(Packets::kModifyTeamScriptInt);
    Kiv::Base::writeU32(team.data() + 3, 0xabcd);
    EXPECT_EQ(policy.decide(level.data(), uint32_t(level.size()), 1).mVerdict, Verdict::kDrop);
    EXPECT_EQ(policy.decide(team.data(), uint32_t(team.size()), 1).mVerdict, Verdict::kDrop);
    // One call covers both kinds of packet: the permission belongs to the variable's id, not to
    // the packet that changes it.
    policy.allowClientVariable(0xabcd);
    EXPECT_EQ(policy.decide(level.data(), uint32_t(level.size()), 1).mVerdict, Verdict::kRelay);
    EXPECT_EQ(policy.decide(team.data(), uint32_t(team.size()), 1).mVerdict, Verdict::kRelay);
}

} // namespace

namespace {

constexpr uint32_t kAllowedBuff = 0x38de24a0;
constexpr uint32_t kMarker = 0xdda05bc4;
constexpr uint64_t kProp = 77;
// The sender's id block, and the first id its world makes in it.
constexpr uint32_t kBlock = 3;
// With block 3 this is 0x300000001. The number 0x300000000 itself is not an id the block gives
// out.
constexpr uint64_t kFirstOwnId = (uint64_t(kBlock) << 32) + 1;

// Plays the world's part in setBearsBuff: one actor bears the marker and nobody bears anything
// else, so a changed target is enough to fail the check.
bool onlyThePropIsMarked(uint64_t actor, uint32_t buff) { return actor == kProp && buff == kMarker; }

// Writes the fields both apply layouts share: the buff's world id at 2, the source at 10, the
// target at 18 and the buff at 26. The default world id comes from block 3, so such a packet
// passes as a new buff when decide is told that the sender holds that block.
std::vector<uint8_t> applyOf(const PacketLayout& layout, uint64_t source, uint64_t target, uint32_t buff,
                             uint64_t buffId = kFirstOwnId)
{
    std::vector<uint8_t> packet = packetOf(layout);
    Kiv::Base::writeU64(packet.data() + 2, buffId);
    Wire::writeActor(packet.data() + 10, source);
    Wire::writeActor(packet.data() + 18, target);
    Kiv::Base::writeU32(packet.data() + 26, buff);
    return packet;
}

} // namespace

TEST(ClientOriginPolicyTest, ClientAppliesOnlyTheAllowedBuffFromItsOwnActorToAMarkedTarget)
{
    ClientOriginPolicy policy;
    policy.setBearsBuff(&onlyThePropIsMarked);
    constexpr uint64_t kMine = 5;
    for (const PacketLayout& layout : {Packets::kApplyBuffBasic, Packets::kApplyBuff}) {
        SCOPED_TRACE(layout.mpName);
        const auto decide = [&](uint64_t source, uint64_t target, uint32_t buff) {
            const std::vector<uint8_t> packet = applyOf(layout, source, target, buff);
            return policy.decide(packet.data(), uint32_t(packet.size()), kMine, kBlock).mVerdict;
        };
        // The same packet is judged before and after the permission is given, which shows that the
        // permission is what lets it through.
        EXPECT_EQ(decide(kMine, kProp, kAllowedBuff), Verdict::kDrop) << "not allowed before the game says so";
        policy.allowClientBuff(kAllowedBuff, kMarker);
        EXPECT_EQ(decide(kMine, kProp, kAllowedBuff), Verdict::kRelay);
        EXPECT_EQ(decide(kMine, kProp, 0x1234), Verdict::kDrop) << "another buff";
        EXPECT_EQ(decide(6, kProp, kAllowedBuff), Verdict::kDrop) << "another peer's actor as source";
        EXPECT_EQ(decide(kMine, 78, kAllowedBuff), Verdict::kDrop) << "an unmarked target";
        const std::vector<uint8_t> packet = applyOf(layout, kMine, kProp, kAllowedBuff);
        // The buff takes bytes 26 to 29, so a length of 29 cuts off its last byte.
        EXPECT_EQ(policy.decide(packet.data(), 29, kMine, kBlock).mVerdict, Verdict::kDrop) << "short";
        EXPECT_EQ(policy.decide(packet.data(), uint32_t(packet.size()), 0, kBlock).mVerdict, Verdict::kDrop)
            << "no actor";
        // A fresh policy has no allowed buff, so the first expectation holds again for the second
        // layout. The callback is lost with the old policy and has to be set anew.
        policy = ClientOriginPolicy();
        policy.setBearsBuff(&onlyThePropIsMarked);
    }
}

// The prop already bears the allowed buff under the server's id 9.
bool thePropHoldsTheAllowedBuffAs9(uint64_t actor, uint32_t buff, uint64_t buffId)
{
    return actor == kProp && buff == kAllowedBuff && buffId == 9;
}

// A new buff keeps the sender's chosen world id on every peer, so it must be
// one the sender's own world makes; a reapplication names the buff the
// target already bears, whoever made it.
TEST(ClientOriginPolicyTest, AClientBuffsWorldIdMustComeFromTheSendersBlock)
{
    ClientOriginPolicy policy;
    policy.setBearsBuff(&onlyThePropIsMarked);
    policy.setHoldsBuff(&thePropHoldsTheAllowedBuffAs9);
    policy.allowClientBuff(kAllowedBuff, kMarker);
    constexpr uint64_t kMine = 5;
    struct Case {
        const char* name;
        uint64_t buffId;
        uint32_t senderBlock;
        Verdict verdict;
    };
    // Block 3 yields the ids 0x300000001 to 0x3FFFFFFFF, and the cases lie on and just beyond both
    // ends. Block 0 must count as no block: the same sum would give it 1 to 0xFFFFFFFF, and the 7
    // would pass. Id 9 passes whatever the sender's block because the target bears that very buff,
    // but with bit 60 set it is a different id and is refused.
    const Case cases[] = {
        {"the first id of its block", kFirstOwnId, kBlock, Verdict::kRelay},
        {"the last id of its block", (uint64_t(kBlock + 1) << 32) - 1, kBlock, Verdict::kRelay},
        {"the block's counter start, never made", uint64_t(kBlock) << 32, kBlock, Verdict::kDrop},
        {"the next client's block", uint64_t(kBlock + 1) << 32 | 1, kBlock, Verdict::kDrop},
        {"the server's ids", 7, kBlock, Verdict::kDrop},
        {"zero, which lets each world choose", 0, kBlock, Verdict::kDrop},
        {"high bits beyond a world id", kFirstOwnId | (1ull << 60), kBlock, Verdict::kDrop},
        {"a sender that holds no block", 7, 0, Verdict::kDrop},
        {"the buff the target bears, reapplied", 9, kBlock, Verdict::kRelay},
        {"the same from a sender without a block", 9, 0, Verdict::kRelay},
        {"that buff's id with high bits", 9 | (1ull << 60), kBlock, Verdict::kDrop},
    };
    for (const PacketLayout& layout : {Packets::kApplyBuffBasic, Packets::kApplyBuff}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(layout.mpName) + ": " + c.name);
            const std::vector<uint8_t> packet = applyOf(layout, kMine, kProp, kAllowedBuff, c.buffId);
            const auto decision = policy.decide(packet.data(), uint32_t(packet.size()), kMine, c.senderBlock);
            EXPECT_EQ(decision.mVerdict, c.verdict);
            if (c.verdict == Verdict::kDrop) {
                // All refusals share one reason, since the source, the target and the buff are
                // valid in these packets and the world id alone is wrong.
                EXPECT_STREQ(decision.mpReason, "buff-id-not-own");
            }
        }
    }
}

namespace {

// In half precision, all five exponent bits set (0x7C00) mean infinity when the fraction is zero
// and NaN otherwise. The fraction here is 0x200.
constexpr uint16_t kHalfNaN = 0x7E00;
constexpr uint16_t kHalfInfinity = 0x7C00;
constexpr uint16_t kHalfMinusInfinity = 0xFC00;

// A relayed packet that passes every other check of its row: its own actor
// at 2 (or an allowed variable), an allowed buff from its own actor.
struct Relayable {
    PacketLayout layout;
    // Byte offset of the first of floatCount adjacent floats, each 2 bytes wide when halves is set
    // and 4 otherwise.
    uint32_t floatAt;
    uint32_t floatCount;
    bool halves;
};

// Starts with the sender's actor at 2, then fits the packet to its row: apply packets are built
// anew, and script packets get the allowed variable at 2 or 3. The range tests need the ids of
// each script family to lie together, from its Int packet to its Vector3 packet.
std::vector<uint8_t> relayableOf(const PacketLayout& layout, uint64_t own)
{
    std::vector<uint8_t> packet = packetOf(layout, own);
    if (layout.mId == Packets::kApplyBuffBasic.mId || layout.mId == Packets::kApplyBuff.mId)
        packet = applyOf(layout, own, kProp, kAllowedBuff);
    else if (layout.mId >= Packets::kModifyLevelScriptInt.mId && layout.mId <= Packets::kModifyLevelScriptVector3.mId)
        Kiv::Base::writeU32(packet.data() + 2, 0xabcd);
    else if (layout.mId >= Packets::kModifyTeamScriptInt.mId && layout.mId <= Packets::kModifyTeamScriptVector3.mId)
        Kiv::Base::writeU32(packet.data() + 3, 0xabcd);
    return packet;
}

// Permits what relayableOf builds: its variable, its buff and the marker on its target. No
// callback tells which buffs a target holds, so apply packets pass here by a new id from the
// sender's block, and decide must be given kBlock.
ClientOriginPolicy relayingPolicy()
{
    ClientOriginPolicy policy;
    policy.allowClientVariable(0xabcd);
    policy.allowClientBuff(kAllowedBuff, kMarker);
    policy.setBearsBuff(&onlyThePropIsMarked);
    return policy;
}

} // namespace

// Every float a relayed packet carries, position, direction, aim point,
// script value or buff duration: a NaN or an infinity in any one of them
// drops the packet; the largest, smallest and negative numbers pass
// unchanged.
TEST(ClientOriginPolicyTest, RelayedFloatFieldsMustBeNumbers)
{
    using namespace Packets;
    constexpr uint64_t kMine = 5;
    const ClientOriginPolicy policy = relayingPolicy();
    // kApplyBuff appears twice because its floats are not adjacent: three halves fill bytes 42 to
    // 47, and one more follows at 52. Bytes 48 to 51 hold another kind of field, which is tested
    // further down.
    const Relayable rows[] = {
        {kMoveTo, 10, 6, true},
        {kStopAt, 10, 6, true},
        {kAimAt, 10, 3, true},
        {kPlayAbility, 18, 3, true},
        {kModifyAbilityScriptFloat, 18, 1, false},
        {kModifyAbilityScriptVector2, 18, 2, false},
        {kModifyAbilityScriptVector3, 18, 3, false},
        {kModifyActorScriptFloat, 14, 1, false},
        {kModifyActorScriptVector3, 14, 3, false},
        {kModifyBuffScriptFloat, 22, 1, false},
        {kModifyBuffScriptVector2, 22, 2, false},
        {kModifyLevelScriptFloat, 6, 1, false},
        {kModifyLevelScriptVector3, 6, 3, false},
        {kModifyTeamScriptFloat, 7, 1, false},
        {kModifyTeamScriptVector2, 7, 2, false},
        {kApplyBuffBasic, 34, 1, true},
        {kApplyBuff, 42, 3, true},
        {kApplyBuff, 52, 1, true},
    };
    // Besides the usual NaN and both infinities, 0x7F800001 is a NaN one bit away from infinity,
    // so comparing with a few known patterns would not be enough. The last half, 0x7C01, is its
    // counterpart.
    const uint32_t badFloats[] = {0x7FC00000u, 0x7F800000u, 0xFF800000u, 0x7F800001u};
    const uint16_t badHalves[] = {kHalfNaN, kHalfInfinity, kHalfMinusInfinity, 0x7C01};
    // The edges that must still pass: the largest finite number, the smallest one above zero, -1
    // and negative zero. The halves are the same four, the largest being 65504.
    const uint32_t goodFloats[] = {0x7F7FFFFFu, 0x00000001u, 0xBF800000u, 0x80000000u};
    const uint16_t goodHalves[] = {0x7BFF, 0x0001, 0xBC00, 0x8000};
    for (const Relayable& row : rows) {
        for (uint32_t field = 0; field < row.floatCount; ++field) {
            for (int i = 0; i < 4; ++i) {
                SCOPED_TRACE(std::string(row.layout.mpName) + " field " + std::to_string(field) + " value " +
                             std::to_string(i));
                std::vector<uint8_t> packet = relayableOf(row.layout, kMine);
                // For example, field 2 of kMoveTo lies at 10 + 2 * 2 = 14, and field 2 of
                // kModifyActorScriptVector3 at 14 + 2 * 4 = 22.
                uint8_t* at = packet.data() + row.floatAt + field * (row.halves ? 2 : 4);
                if (row.halves)
                    Kiv::Base::writeU16(at, goodHalves[i]);
                else
                    Kiv::Base::writeU32(at, goodFloats[i]);
                // The good value goes first and the bad one then replaces it in the same packet.
                // The pass proves the rest of the packet acceptable, so the drop after it can come
                // from this field alone.
                const auto good = policy.decide(packet.data(), uint32_t(packet.size()), kMine, kBlock);
                EXPECT_EQ(good.mVerdict, Verdict::kRelay);
                if (row.halves)
                    Kiv::Base::writeU16(at, badHalves[i]);
                else
                    Kiv::Base::writeU32(at, badFloats[i]);
                const auto bad = policy.decide(packet.data(), uint32_t(packet.size()), kMine, kBlock);
                EXPECT_EQ(bad.mVerdict, Verdict::kDrop);
                EXPECT_STREQ(bad.mpReason, "not-finite");
            }
        }
    }

    // Fields that are not floats are never read as floats: bit patterns of
    // NaN in a sequence number, an ability id, an integer variable pass.
    struct Other {
        PacketLayout layout;
        uint32_t at;
    };
    // Most of these offsets lie directly behind a row's floats, such as 22 after the six halves of
    // kMoveTo at 10 to 21, so a check that reads one field too far fails here. The integer
    // variable at 14 sits where the float variable has its value, so the packet's id must decide
    // how it is read.
    for (const Other& other : {Other{kMoveTo, 22}, Other{kAimAt, 16}, Other{kPlayAbility, 24},
                               Other{kModifyActorScriptInt, 14}, Other{kModifyLevelScriptHashedString, 6},
                               Other{kApplyBuff, 30}, Other{kApplyBuff, 48}}) {
        SCOPED_TRACE(std::string(other.layout.mpName) + " at " + std::to_string(other.at));
        std::vector<uint8_t> packet = relayableOf(other.layout, kMine);
        // This is a NaN at either width: as one 32-bit float, and as two halves of 0x7FC0.
        Kiv::Base::writeU32(packet.data() + other.at, 0x7FC07FC0u);
        EXPECT_EQ(policy.decide(packet.data(), uint32_t(packet.size()), kMine, kBlock).mVerdict, Verdict::kRelay);
    }
}

// What is relayed is the row's size: an enciphered frame adds up to 7 zero
// bytes of padding, which is cut off; a packet longer than its padded size
// is nothing a client writes and is dropped.
TEST(ClientOriginPolicyTest, RelayedPacketsKeepTheirSizeAndLongOnesAreDropped)
{
    using namespace Packets;
    constexpr uint64_t kMine = 5;
    const ClientOriginPolicy policy = relayingPolicy();
    for (const PacketLayout& layout :
         {kMoveTo, kAimCancel, kPlayAbility, kModifyLevelScriptFloat, kModifyTeamScriptInt, kApplyBuffBasic, kApplyBuff}) {
        SCOPED_TRACE(layout.mpName);
        // Rounds up to a multiple of eight: 11 gives 18 / 8 * 8 = 16, and 16 stays 16, in which
        // case the two accepted lengths below are the same.
        const uint32_t padded = (layout.mSize + 7) / 8 * 8;
        std::vector<uint8_t> packet = relayableOf(layout, kMine);
        // Long enough for the greatest length tried, so decide never gets a length beyond the
        // buffer. The bytes behind the packet are not zero, which shows that the padding is judged
        // by its length and not by its content.
        packet.resize(4096, 0xEE);
        for (uint32_t length : {uint32_t(layout.mSize), padded}) {
            const auto decision = policy.decide(packet.data(), length, kMine, kBlock);
            EXPECT_EQ(decision.mVerdict, Verdict::kRelay) << length;
            EXPECT_EQ(decision.mRelayLength, layout.mSize) << length;
        }
        // Starts one byte past the padded size, the smallest length that must be refused, and ends
        // at the whole buffer. The leading bytes are those just relayed, so the length alone
        // changes the verdict.
        for (uint32_t length : {padded + 1, padded + 8, 4096u}) {
            const auto decision = policy.decide(packet.data(), length, kMine, kBlock);
            EXPECT_EQ(decision.mVerdict, Verdict::kDrop) << length;
            EXPECT_STREQ(decision.mpReason, "long") << length;
        }
    }
}
