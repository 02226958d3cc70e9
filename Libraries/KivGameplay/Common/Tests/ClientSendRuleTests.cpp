// What a process sends in the name of actors, by its roles: the server and
// the host for every actor, a process that is only a client for the actors
// its local players control and no other. A packet is sent in the name of
// the first actor it names.
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
namespace AH = Kiv::Gameplay::ActorHelpers;

namespace {

// The roles a process plays: a client, a host (server and client) and a
// dedicated server.
struct Roles {
    bool server;
    bool client;
};
constexpr Roles kRoles[] = {{false, true}, {true, true}, {true, false}};

class ClientSendRuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        AH::clearLocalPlayers();
        mpMine = mScene.spawnStandard("Hero");
        mpTheirs = mScene.spawnStandard("Hero");
        ASSERT_TRUE(mpMine && mpTheirs);
        AH::setLocalPlayerActor(mpMine, 0, AH::kNoPlayerIndex);
    }
    void TearDown() override
    {
        AH::clearLocalPlayers();
        setRoles(false, false);
    }
    static void setRoles(bool server, bool client)
    {
        setServer(server);
        setClient(client);
    }
    uint64_t mine() const { return mpMine->worldId(); }
    uint64_t theirs() const { return mpTheirs->worldId(); }

    Kiv::Testing::ActorScene mScene{{Kiv::Testing::bodilessActor("Hero")}};
    CActor* mpMine = nullptr;
    CActor* mpTheirs = nullptr;
};

} // namespace

TEST_F(ClientSendRuleTest, MaySendForFollowsTheRolesAndTheLocalPlayers)
{
    enum Whose { kMine, kTheirs, kNone };
    struct Case {
        bool server;
        bool client;
        Whose whose;
        bool expected;
    };
    const Case cases[] = {
        {false, false, kTheirs, true}, {true, false, kTheirs, true}, {true, true, kTheirs, true},
        {true, true, kNone, true},     {false, true, kMine, true},   {false, true, kTheirs, false},
        {false, true, kNone, false},
    };
    for (const Case& c : cases) {
        setRoles(c.server, c.client);
        const uint64_t actor = c.whose == kMine ? mine() : c.whose == kTheirs ? theirs() : 0;
        EXPECT_EQ(AH::maySendFor(actor), c.expected)
            << "server " << c.server << " client " << c.client << " actor " << int(c.whose);
    }
    // The top bytes of a world id do not count.
    setRoles(false, true);
    EXPECT_TRUE(AH::maySendFor(mine() | 0xffff000000000000ull));
    // An actor that is no longer a local player's is not sent for.
    AH::clearLocalPlayers();
    EXPECT_FALSE(AH::maySendFor(mine()));
}

// A change made under an authority (the actor whose rules made it) to an
// actor: a client sends it only when the authority is its own; without one,
// or with one that is gone, the actor changed decides.
TEST_F(ClientSendRuleTest, MaySendForAuthorityFollowsTheAuthorityOnAClient)
{
    enum Whose { kMine, kTheirs, kNone, kGone };
    const auto idOf = [&](Whose whose) -> uint64_t {
        switch (whose) {
        case kMine:
            return mine();
        case kTheirs:
            return theirs();
        case kGone:
            return 0x0000beefcafeull;
        default:
            return 0;
        }
    };
    struct Case {
        Whose authority;
        Whose actor;
        bool sentByAClient;
    };
    const Case cases[] = {
        {kTheirs, kMine, false}, // the server's rules changed the client's hero
        {kMine, kMine, true},    {kMine, kTheirs, true},  {kTheirs, kTheirs, false},
        {kNone, kMine, true},    {kNone, kTheirs, false}, {kGone, kMine, true},
        {kGone, kTheirs, false},
    };
    for (const Roles roles : kRoles) {
        setRoles(roles.server, roles.client);
        const bool onlyClient = roles.client && !roles.server;
        for (const Case& c : cases)
            EXPECT_EQ(AH::maySendForAuthority(idOf(c.authority), idOf(c.actor)), !onlyClient || c.sentByAClient)
                << "authority " << int(c.authority) << " actor " << int(c.actor) << " (server " << roles.server
                << ", client " << roles.client << ")";
    }
}

TEST_F(ClientSendRuleTest, AClientSendsPacketsOnlyInTheNameOfItsOwnActors)
{
    const uint8_t tail[kReceiveDamageRecordTail] = {};
    const auto applyBuff = [](uint64_t source, uint64_t target) {
        ApplyBuffFields fields;
        fields.mBuffId = 7;
        fields.mSource = source;
        fields.mTarget = target;
        sendApplyBuff(-1, fields, -1);
    };
    const auto fire = [](uint64_t owner, uint64_t shooter) {
        ProjectileFields fields;
        fields.mShotId = 9;
        fields.mOwner = owner;
        fields.mShooter = shooter;
        sendFireProjectileInDirection(-1, fields, {1.0f, 0.0f, 0.0f}, -1);
    };
    struct Case {
        const char* name;
        std::function<void()> send;
        bool sentByAClient;
    };
    const Case cases[] = {
        {"move of its hero", [&] { sendMoveTo(-1, mine(), {}, {}, 1); }, true},
        {"move of another's actor", [&] { sendMoveTo(-1, theirs(), {}, {}, 1); }, false},
        {"play of another's actor at its hero",
         [&] { sendPlayAbility(-1, theirs(), mine(), {}, 5, 0, 0, 0, 0, 0, -1); }, false},
        {"play of its hero at another's actor",
         [&] { sendPlayAbility(-1, mine(), theirs(), {}, 5, 0, 0, 0, 0, 0, -1); }, true},
        {"lock of another's actor", [&] { sendLockNavigation(-1, theirs(), 1, 0, 1, -1); }, false},
        {"destroy of another's actor", [&] { sendActorDestroy(-1, theirs()); }, false},
        {"damage its hero did", [&] { sendReceiveDamage(-1, mine(), theirs(), 3.0f, 0.0f, tail); }, true},
        {"damage another's actor did", [&] { sendReceiveDamage(-1, theirs(), mine(), 3.0f, 0.0f, tail); }, false},
        {"buff from its hero", [&] { applyBuff(mine(), theirs()); }, true},
        {"buff from another's actor", [&] { applyBuff(theirs(), mine()); }, false},
        {"cancel of another's actor's buff", [&] { sendCancelBuff(-1, 7, theirs(), 0, -1); }, false},
        {"shot of its hero", [&] { fire(mine(), theirs()); }, true},
        {"shot of another's actor", [&] { fire(theirs(), mine()); }, false},
        {"level variable", [] { sendModifyLevelScriptInt(-1, 11, 1, 0); }, true},
        {"ping", [] { sendNetworkPing(-1, 1.0f); }, true},
    };
    for (const Roles roles : kRoles) {
        setRoles(roles.server, roles.client);
        const bool onlyClient = roles.client && !roles.server;
        for (const Case& c : cases) {
            Kiv::Testing::RecordingPacketSink sink;
            c.send();
            EXPECT_EQ(sink.count(), !onlyClient || c.sentByAClient ? 1u : 0u)
                << c.name << " (server " << roles.server << ", client " << roles.client << ")";
        }
    }
}
