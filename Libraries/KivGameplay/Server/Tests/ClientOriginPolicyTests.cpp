#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketWire.h"
#include "KivGameplay/Server/ClientOriginPolicy.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Kiv::Gameplay;
using Verdict = ClientOriginPolicy::Verdict;

std::vector<uint8_t> packetOf(const PacketLayout& layout, uint64_t actorAt2 = 0)
{
    std::vector<uint8_t> packet(layout.mSize, 0);
    Kiv::Base::writeU16(packet.data(), layout.mId);
    if (layout.mSize >= 10)
        Wire::writeActor(packet.data() + 2, actorAt2);
    return packet;
}

TEST(ClientOriginPolicyTest, EachRowDecidesByItsRule)
{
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
    ClientOriginPolicy policy;
    EXPECT_EQ(policy.serverOnlyIds(), (std::vector<uint16_t>{15, 38, 161, 196}));
    policy.addRow(250, ClientOriginPolicy::Rule::kServerOnly, 2);
    policy.addRow(3, ClientOriginPolicy::Rule::kOwnSourceAt2, 10);
    policy.addRow(Packets::kSoundResponseFinished.mId, ClientOriginPolicy::Rule::kLeave, 2);
    EXPECT_EQ(policy.serverOnlyIds(), (std::vector<uint16_t>{3, 15, 161, 196, 250}));
}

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
    for (uint32_t length : {0u, 1u, 2u, 9u, uint32_t(Packets::kMoveTo.mSize - 1)}) {
        const auto decision = policy.decide(move.data(), length, 5);
        EXPECT_EQ(decision.mVerdict, Verdict::kDrop) << length;
    }
    EXPECT_EQ(policy.decide(nullptr, 0, 5).mVerdict, Verdict::kDrop);
}

TEST(ClientOriginPolicyTest, ScriptVariablesOnlyWhenRegisteredForClients)
{
    ClientOriginPolicy policy;
    std::vector<uint8_t> level = packetOf(Packets::kModifyLevelScriptFloat);
    Kiv::Base::writeU32(level.data() + 2, 0xabcd);
    std::vector<uint8_t> team = packetOf(Packets::kModifyTeamScriptInt);
    Kiv::Base::writeU32(team.data() + 3, 0xabcd);
    EXPECT_EQ(policy.decide(level.data(), uint32_t(level.size()), 1).mVerdict, Verdict::kDrop);
    EXPECT_EQ(policy.decide(team.data(), uint32_t(team.size()), 1).mVerdict, Verdict::kDrop);
    policy.allowClientVariable(0xabcd);
    EXPECT_EQ(policy.decide(level.data(), uint32_t(level.size()), 1).mVerdict, Verdict::kRelay);
    EXPECT_EQ(policy.decide(team.data(), uint32_t(team.size()), 1).mVerdict, Verdict::kRelay);
}

} // namespace

namespace {

constexpr uint32_t kAllowedBuff = 0x38de24a0;
constexpr uint32_t kMarker = 0xdda05bc4;
constexpr uint64_t kProp = 77;

bool onlyThePropIsMarked(uint64_t actor, uint32_t buff) { return actor == kProp && buff == kMarker; }

std::vector<uint8_t> applyOf(const PacketLayout& layout, uint64_t source, uint64_t target, uint32_t buff)
{
    std::vector<uint8_t> packet = packetOf(layout);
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
            return policy.decide(packet.data(), uint32_t(packet.size()), kMine).mVerdict;
        };
        EXPECT_EQ(decide(kMine, kProp, kAllowedBuff), Verdict::kDrop) << "not allowed before the game says so";
        policy.allowClientBuff(kAllowedBuff, kMarker);
        EXPECT_EQ(decide(kMine, kProp, kAllowedBuff), Verdict::kRelay);
        EXPECT_EQ(decide(kMine, kProp, 0x1234), Verdict::kDrop) << "another buff";
        EXPECT_EQ(decide(6, kProp, kAllowedBuff), Verdict::kDrop) << "another peer's actor as source";
        EXPECT_EQ(decide(kMine, 78, kAllowedBuff), Verdict::kDrop) << "an unmarked target";
        const std::vector<uint8_t> packet = applyOf(layout, kMine, kProp, kAllowedBuff);
        EXPECT_EQ(policy.decide(packet.data(), 29, kMine).mVerdict, Verdict::kDrop) << "short";
        EXPECT_EQ(policy.decide(packet.data(), uint32_t(packet.size()), 0).mVerdict, Verdict::kDrop) << "no actor";
        policy = ClientOriginPolicy();
        policy.setBearsBuff(&onlyThePropIsMarked);
    }
}
