// The actor lifecycle, damage report and actor state actions: what each
// applies, whom it tells, what it sends, and what its receiver rebuilds.
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionActorCreate.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionActorDie.h"
#include "KivGameplay/Common/Actions/ActionActorRevive.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionHeroReady.h"
#include "KivGameplay/Common/Actions/ActionModifyVisibility.h"
#include "KivGameplay/Common/Actions/ActionPostReceiveDamage.h"
#include "KivGameplay/Common/Actions/ActionPostReceiveDamageRequest.h"
#include "KivGameplay/Common/Actions/ActionPostReceiveHeal.h"
#include "KivGameplay/Common/Actions/ActionSetInitialActorFlags.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Actions/ActionSetUniformColor.h"
#include "KivGameplay/Common/Actions/ActionStateChanged.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Actions/ActorPacketReceivers.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/COwner.h"
#include "KivGameplay/Common/Components/CSyncedState.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Networking/Connection.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Tests/CombatTestSupport.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "Testing/LogCapture.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

using namespace Kiv::Gameplay;
using namespace Kiv::Gameplay::CombatTests;
using namespace Kiv::Testing;
using Kiv::Base::readF32;
using Kiv::Base::readU16;
using Kiv::Base::readU32;
using Kiv::Base::readU64;
using Kiv::Math::Vector3;

namespace {

// Only the address of this variable is used: it is the key under which the tests subscribe to the
// global event bus, and the one the fixture's destructor hands to unsubscribeAll.
int gSubscriber = 0;
// Kept at namespace scope because the bus handlers are lambdas without captures, turned into plain
// function pointers by the unary plus, so they cannot reach the fixture's members.
std::vector<std::string> gEvents;

void note(const std::string& text) { gEvents.push_back(text); }

// The base fixture supplies the world, the actors and mSink. This one adds a clean event list on
// entry and a clean event bus on exit, so a handler or a line left by one test cannot reach the
// next.
class ActorActionsTest : public CombatWorldTest {
protected:
    ActorActionsTest() { gEvents.clear(); }
    // The bus outlives the fixture, so subscriptions have to be taken back here. One call covers
    // every event a test subscribed to, because they all share the same key.
    ~ActorActionsTest() override { Kiv::Base::gGameEventBus.unsubscribeAll(&gSubscriber); }

    // The bytes of the only packet sent since the last clear, checking its
    // name.
    std::vector<uint8_t> onlyPacket(const char* name)
    {
        // Held by value, so packets[0] can still be read after the sink is cleared below.
        const auto packets = mSink.packets();
        EXPECT_EQ(packets.size(), 1u) << name;
        // EXPECT_EQ records a failure but carries on, and ASSERT_EQ cannot be used in a function
        // that returns a value, so this test is what keeps packets[0] from being read out of an
        // empty list.
        if (packets.size() != 1)
            return {};
        EXPECT_EQ(packets[0].name, name);
        // Emptying the sink lets a test run several actions in a row and call onlyPacket after
        // each one. A packet left unread would make the next count 2 and fail it.
        mSink.clear();
        return packets[0].bytes;
    }
};

uint64_t idOf(const Component* component) { return getWorldId(component); }

} // namespace

// ---- lifecycle

TEST_F(ActorActionsTest, CreateBuildsANetworkedActorUnderTheLevelWithTheGivenId)
{
    Kiv::Base::gGameEventBus.subscribe(&gSubscriber, ActorLifecycle::kOnActorCreated,
                                       +[](void*, CActor* actor) { note("created " + std::to_string(getWorldId(actor))); });
    // The arguments are the archetype, the hashed resource name, the tag 0x1234, the wanted id
    // 0x5000, two vectors and a final byte. Each has a value of its own, so the offsets read
    // further down cannot be confused with one another.
    ActionActorCreate create(StandardActorArchetype, Kiv::Base::hashFnv1a("Imp"), 0x1234, 0x5000, {1.0f, 0.0f, 2.0f},
                             {0.0f, 0.0f, 1.0f}, 1);
    // Every test here that expects a packet passes false to execute.
    create.execute(false);
    CActor* actor = create.mActor.resolve();
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(idOf(actor), 0x5000u);
    EXPECT_EQ(actor->parent(), mpLevel);
    EXPECT_EQ(actor->mArchetypeId, StandardActorArchetype);
    EXPECT_EQ(getSlotTag(actor), 0x1234u) << "the name given is the actor's tag";
    EXPECT_TRUE(getWorldFlags(actor) & kActorFlagNetworked);
    // std::to_string prints decimal, so both sides read "created 20480" for id 0x5000. Comparing
    // the whole list also proves that the event was raised exactly once.
    EXPECT_EQ(gEvents, std::vector<std::string>{"created " + std::to_string(0x5000)});
    const auto bytes = onlyPacket("PktActorCreate");
    // The layout adds up as 2 bytes of packet id, 8 of actor id, then 4 each for archetype, name
    // hash and tag, which reaches 22. Twelve bytes for the two vectors as halves reach 34, and the
    // last byte makes 35.
    ASSERT_EQ(bytes.size(), 35u);
    EXPECT_EQ(readU64(bytes.data() + 2), 0x5000u);
    EXPECT_EQ(readU32(bytes.data() + 10), StandardActorArchetype);
    EXPECT_EQ(readU32(bytes.data() + 14), Kiv::Base::hashFnv1a("Imp"));
    EXPECT_EQ(readU32(bytes.data() + 18), 0x1234u);
    EXPECT_EQ(readU16(bytes.data() + 22), 0x3c00); // half 1
    EXPECT_EQ(bytes[34], 1);

    // A create received from the server gives the new actor the server's
    // id, so later packets naming it reach it.
    std::vector<uint8_t> copy = bytes;
    // The id is changed because 0x5000 already names the actor created above. Looking up 0x6000
    // can then only find an actor made by the receiver.
    Kiv::Base::writeU64(copy.data() + 2, 0x6000);
    receiveActorCreate(0, copy.data(), uint32_t(copy.size()));
    CActor* received = findActorByGuid(0x6000);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->parent(), mpLevel);
    EXPECT_EQ(getSlotTag(received), 0x1234u);
    EXPECT_EQ(mSink.count(), 0u); // received: never sent on
}

// A received create whose position is not a number still makes the actor,
// which later packets name, at the origin, with one warning naming it; a
// numeric position is kept as sent.
TEST_F(ActorActionsTest, AReceivedCreateAtNoNumericPlaceMakesTheActorAtTheOrigin)
{
    ActionActorCreate create(StandardActorArchetype, Kiv::Base::hashFnv1a("Imp"), 0x1234, 0x5000, {1.0f, 0.0f, 2.0f},
                             {0.0f, 0.0f, 1.0f}, 1);
    create.execute(false);
    // A real packet serves as the template. Each case patches only the id and the three position
    // halves, so nothing but the position can account for a different outcome.
    const std::vector<uint8_t> sent = onlyPacket("PktActorCreate");
    ASSERT_EQ(sent.size(), 35u);
    // Positions are given as raw half bits, since the cases need exact patterns for values that
    // are not finite.
    struct Case {
        uint64_t id;
        uint16_t x, y, z; // halves
        Vector3 expected;
        bool warned;
    };
    // The bad value sits in x, then y, then z, so a check that skips one axis fails. Cases two and
    // three also carry an ordinary 1.0 in x yet expect 0 there: one bad component discards the
    // whole position, not just itself.
    const Case cases[] = {
        {0x6100, 0x7E00, 0x0000, 0x0000, {0.0f, 0.0f, 0.0f}, true},  // NaN
        {0x6200, 0x3C00, 0x7C00, 0x4000, {0.0f, 0.0f, 0.0f}, true},  // infinity
        {0x6300, 0x3C00, 0x3C00, 0xFC00, {0.0f, 0.0f, 0.0f}, true},  // minus infinity
        {0x6400, 0xBC00, 0x0000, 0x4000, {-1.0f, 0.0f, 2.0f}, false}, // kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<uint8_t> copy = sent;
        Kiv::Base::writeU64(copy.data() + 2, c.id);
        Kiv::Base::writeU16(copy.data() + 22, c.x);
        Kiv::Base::writeU16(copy.data() + 24, c.y);
        Kiv::Base::writeU16(copy.data() + 26, c.z);
        // Built anew for each case, so the counts below belong to this one packet.
        LogCapture log;
        receiveActorCreate(0, copy.data(), uint32_t(copy.size()));
        CActor* received = findActorByGuid(c.id);
        ASSERT_NE(received, nullptr) << "later packets name this actor";
        const Vector3 at = received->getPosition();
        // Exact comparison is sound because 0, -1 and 2 are all represented exactly as halves and
        // as floats.
        EXPECT_EQ(at.x, c.expected.x);
        EXPECT_EQ(at.y, c.expected.y);
        EXPECT_EQ(at.z, c.expected.z);
        // The id is printed in hexadecimal without a prefix, as in "actor 6100". Even an id of 16
        // digits gives 82 characters and the terminator, which fits in 96.
        char warning[96];
        std::snprintf(warning, sizeof(warning), "PktActorCreate: actor %llx has no numeric position; made at the origin",
                      (unsigned long long)c.id);
        EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning, warning), c.warned ? 1u : 0u);
        // The total is checked as well as the exact text, so a second message with other wording
        // would fail the case.
        EXPECT_EQ(log.count(), c.warned ? 1u : 0u);
    }
    EXPECT_EQ(mSink.count(), 0u);
}

// Each attempt has a single reason to fail: first an archetype id with no factory while the level
// is still set, then a valid archetype after the level is taken away. Both must leave mActor
// unresolved and the sink empty.
TEST_F(ActorActionsTest, CreateWithoutSessionLevelOrArchetypeDoesNothing)
{
    const auto attempt = [&](uint32_t archetype) {
        ActionActorCreate create(archetype, Kiv::Base::hashFnv1a("Imp"), 0, 0, {}, {1.0f, 0.0f, 0.0f}, 1);
        create.execute(false);
        return create.mActor.resolve();
    };
    EXPECT_EQ(attempt(0xdeadbeef), nullptr); // no factory
    mpSession->setLevel(nullptr);
    EXPECT_EQ(attempt(StandardActorArchetype), nullptr);
    EXPECT_EQ(mSink.count(), 0u);
}

// Flags 1 give only the full revive message. Flags 3, which is 1 | 2, add the flagged spawn
// message after it, so the bit worth 2 is what selects the second message.
TEST_F(ActorActionsTest, SpawnFlagsPickTheMessages)
{
    Component* probe = addProbe(mpImp);
    // A probe below a probe shows how deep a message travels. Here both must hear it, while the
    // damage and heal reports further down stop at the first level.
    Component* deep = addProbe(probe);
    struct Case {
        uint8_t flags;
        std::vector<uint32_t> messages;
    };
    const Case cases[] = {
        {1, {ActorLifecycle::kMsgReviveFull}},
        {3, {ActorLifecycle::kMsgReviveFull, ActorLifecycle::kMsgActorSpawnFlagged}},
    };
    for (const Case& c : cases) {
        // The probes share one log, which has to be emptied for each case or the messages of the
        // previous spawn would be counted again.
        probeLog().clear();
        ActionActorSpawn(mpImp, {2.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f}, c.flags).execute(false);
        EXPECT_EQ(messagesOf(probe), c.messages) << int(c.flags);
        EXPECT_EQ(messagesOf(deep), c.messages) << int(c.flags);
        EXPECT_EQ(mpImp->getPosition().x, 2.0f);
        EXPECT_TRUE(getWorldFlags(mpImp) & kActorFlagSpawned);
        // onlyPacket is not used here: the spawn packet must come first, but others sent during
        // the same spawn are accepted.
        const auto packets = mSink.packets();
        ASSERT_FALSE(packets.empty());
        EXPECT_EQ(packets[0].name, "PktActorSpawn");
        EXPECT_EQ(packets[0].bytes[22], c.flags);
        mSink.clear();
    }
}

TEST_F(ActorActionsTest, SpawnOfAnActorPendingDestroyDoesNothing)
{
    Component* probe = addProbe(mpImp);
    // destroy only marks the actor. It stays in memory until frame() runs, which is why its flags
    // can still be read below.
    mpImp->destroy(0);
    ActionActorSpawn(mpImp, {2.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f}, 3).execute(false);
    EXPECT_TRUE(messagesOf(probe).empty());
    EXPECT_FALSE(getWorldFlags(mpImp) & kActorFlagSpawned);
    EXPECT_EQ(mSink.count(), 0u);
}

TEST_F(ActorActionsTest, SpawnOfTheLocalPlayersActorRaisesItsOwnEvent)
{
    Kiv::Base::gGameEventBus.subscribe(&gSubscriber, ActorLifecycle::kOnLocalPlayerActorSpawn,
                                       +[](void*, CActor*) { note("local"); });
    ActionActorSpawn(mpImp, {}, {1.0f, 0.0f, 0.0f}, 1).execute(true);
    EXPECT_TRUE(gEvents.empty());
    // The same spawn is run without and then with this flag. The empty list after the first run
    // shows that the flag, not the spawn alone, raises the event.
    changeWorldFlags(mpImp, kActorFlagLocalPlayer, true);
    ActionActorSpawn(mpImp, {}, {1.0f, 0.0f, 0.0f}, 1).execute(true);
    EXPECT_EQ(gEvents, std::vector<std::string>{"local"});
}

TEST_F(ActorActionsTest, HeroReadyTellsTheActorItselfAndItsSubtree)
{
    Component* probe = addProbe(mpKnight);
    Component* deep = addProbe(probe);
    ActionHeroReady(mpKnight).execute(false);
    EXPECT_EQ(messagesOf(probe), std::vector<uint32_t>{ActorLifecycle::kMsgHeroReady});
    EXPECT_EQ(messagesOf(deep), std::vector<uint32_t>{ActorLifecycle::kMsgHeroReady});
    const auto bytes = onlyPacket("PktHeroReady");
    EXPECT_EQ(readU64(bytes.data() + 2), idOf(mpKnight));
    // An id that resolves to no actor ends the action before anything is sent, unlike a death,
    // which goes out even without its victim.
    ActionHeroReady(ActorReference::fromGuid(0x7777)).execute(false);
    EXPECT_EQ(mSink.count(), 0u);
}

TEST_F(ActorActionsTest, DeathRunsItsStepsInOrderAndIsSentEvenWhenActorsAreGone)
{
    addProbe(mpImp);
    // This handler reads the dead flag at the moment of the event. "pre alive" therefore proves
    // that the event comes before the flag is set, so its subscribers still see the victim as
    // living.
    Kiv::Base::gGameEventBus.subscribe(&gSubscriber, ActorLifecycle::kOnPreActorDeath,
                                       +[](void*, CActor* v, CActor*, int32_t, float, const void*) {
                                           note(std::string("pre") +
                                                ((getWorldFlags(v) & kActorFlagDead) ? " dead" : " alive"));
                                       });
    Kiv::Base::gGameEventBus.subscribe(&gSubscriber, ActorLifecycle::kOnActorDeath,
                                       +[](void*, CActor*, CActor* k, int32_t kind, float weight, const void* d) {
                                           // The last event argument is an untyped pointer to the
                                           // three floats of the direction, so index 2 is z. With
                                           // the values used below the text becomes "death 1 4 30
                                           // -1": killer present, kind 4, weight 30, z of -1.
                                           const auto* direction = static_cast<const float*>(d);
                                           note("death " + std::to_string(k != nullptr) + " " + std::to_string(kind) +
                                                " " + std::to_string(int(weight)) + " " +
                                                std::to_string(int(direction[2])));
                                       });
    Kiv::Base::gGameEventBus.subscribe(&gSubscriber, ActorLifecycle::kOnPostActorDeath,
                                       +[](void*, CActor*, CActor*, int32_t, float, const void*) { note("post"); });
    ActionActorDie(mpImp, mpKnight, 4, {0.0f, 0.0f, -1.0f}, 30.0f).execute(false);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"pre alive", "death 1 4 30 -1", "post"}));
    EXPECT_TRUE(getWorldFlags(mpImp) & kActorFlagDead);
    Component* probe = findChild<CMessageProbe>(mpImp);
    EXPECT_EQ(messagesOf(probe),
              (std::vector<uint32_t>{ActorLifecycle::kMsgForceDeath, ActorLifecycle::kMsgActorDied}));
    auto bytes = onlyPacket("PktActorDie");
    // Two bytes of packet id, 8 of victim, 8 of killer, 4 of kind and 4 of weight reach 26. Three
    // full floats of direction, with z at 34, end at 38.
    ASSERT_EQ(bytes.size(), 38u);
    EXPECT_EQ(readU64(bytes.data() + 10), idOf(mpKnight));
    EXPECT_EQ(readU32(bytes.data() + 18), 4u);
    EXPECT_EQ(readF32(bytes.data() + 22), 30.0f);
    EXPECT_EQ(readF32(bytes.data() + 34), -1.0f);

    // The killer was destroyed: still applied, sent with killer 0.
    gEvents.clear();
    // The reference is taken while the wisp exists. After frame() has removed the actor the raw
    // pointer must not be used, while the reference simply no longer resolves.
    ActorReference killer(mpWisp);
    mpWisp->destroy(0);
    frame();
    // The imp still carries the dead flag from the first death, yet all three events are raised
    // again: the action does not skip a victim that is already dead.
    ActionActorDie(mpImp, killer, 1, {1.0f, 0.0f, 0.0f}, 5.0f).execute(false);
    EXPECT_EQ(gEvents.size(), 3u);
    bytes = onlyPacket("PktActorDie");
    EXPECT_EQ(readU64(bytes.data() + 2), idOf(mpImp));
    EXPECT_EQ(readU64(bytes.data() + 10), 0u);

    // No victim: nothing applied, still sent.
    gEvents.clear();
    ActionActorDie(ActorReference::fromGuid(0x7777), mpKnight, 1, {1.0f, 0.0f, 0.0f}, 5.0f).execute(false);
    EXPECT_TRUE(gEvents.empty());
    bytes = onlyPacket("PktActorDie");
    // The packet holds 0 and not 0x7777, because the id written is that of the actor found, not
    // the one the reference was built from.
    EXPECT_EQ(readU64(bytes.data() + 2), 0u);
}

TEST_F(ActorActionsTest, ReviveClearsTheDeadFlagDeadOrNot)
{
    Component* probe = addProbe(mpImp);
    // Starting from both states shows that the combat reset and the packet do not depend on the
    // actor having been dead.
    for (bool dead : {true, false}) {
        changeWorldFlags(mpImp, kActorFlagDead, dead);
        probeLog().clear();
        ActionActorRevive(mpImp, 1).execute(false);
        EXPECT_FALSE(getWorldFlags(mpImp) & kActorFlagDead);
        EXPECT_EQ(messagesOf(probe), std::vector<uint32_t>{ActorLifecycle::kMsgResetCombat});
        const auto bytes = onlyPacket("PktActorRevive");
        EXPECT_EQ(bytes[10], 1);
    }
    mpImp->destroy(0);
    // The flag is set after the destroy so that a revive which ran anyway would show: a flag still
    // set proves the action left the actor alone.
    changeWorldFlags(mpImp, kActorFlagDead, true);
    ActionActorRevive(mpImp, 1).execute(false);
    EXPECT_TRUE(getWorldFlags(mpImp) & kActorFlagDead);
    EXPECT_EQ(mSink.count(), 0u);
}

TEST_F(ActorActionsTest, DestroyTellsTheSiblingsThenRemovesTheActor)
{
    // The imp and the wisp under one parent: the parent is not told.
    CActor* parent = mpKnight;
    addChild(parent, mpImp);
    addChild(parent, mpWisp);
    // This probe hangs directly under the knight, as the imp does, so it is one of the imp's
    // siblings and is told. The wisp's probe lies one level lower and is told as well.
    Component* parentProbe = addProbe(parent);
    Component* wispProbe = addProbe(mpWisp);
    probeLog().clear();
    // Saved now because the actor is gone after frame(), while the id is still needed for the
    // final lookup.
    const uint64_t impId = idOf(mpImp);
    ActionActorDestroy(impId, true).execute(false);
    EXPECT_EQ(messagesOf(parentProbe), std::vector<uint32_t>{ActorLifecycle::kMsgActorDestroying});
    EXPECT_EQ(messagesOf(wispProbe), std::vector<uint32_t>{ActorLifecycle::kMsgActorDestroying});
    EXPECT_TRUE(mpImp->isPendingDestroy());
    EXPECT_EQ(readU64(onlyPacket("PktActorDestroy").data() + 2), impId);
    // A second destroy in the same frame (another owner of the actor) tells
    // no one and sends nothing.
    probeLog().clear();
    mSink.clear();
    ActionActorDestroy(impId, true).execute(false);
    EXPECT_TRUE(messagesOf(wispProbe).empty());
    EXPECT_EQ(mSink.count(), 0u);
    // The removal takes effect here. Until this call the imp is only pending, and the second
    // destroy above finds it in that state.
    frame();
    EXPECT_EQ(findActorByGuid(impId), nullptr);

    ActionActorDestroy(0x7777, true).execute(false);
    EXPECT_EQ(mSink.count(), 0u);
}

// ---- damage and heal reports

TEST_F(ActorActionsTest, ADamageReportTellsVictimAndAttackerAndTheLonePlayer)
{
    Component* victimProbe = addProbe(mpImp);
    Component* attackerProbe = addProbe(mpKnight);
    Component* deepAttacker = addProbe(attackerProbe);
    // Static because a lambda without captures can only change variables of static storage. It is
    // set to 0 separately since the initialiser runs just once, even if the test is repeated in
    // one process.
    static int sRaised = 0;
    sRaised = 0;
    Kiv::Base::gGameEventBus.subscribe(&gSubscriber, ActionPostReceiveDamage::kEventReceiveDamage,
                                       +[](void*, DamageRecord*) { ++sRaised; });
    struct Case {
        const char* name;
        std::vector<CActor*> localPlayers;
        int raised;
    };
    // The event needs the victim to be the sole local player. One registered player gives 1, while
    // none or two give 0, even though the victim is among the two.
    const Case cases[] = {
        {"no local player", {}, 0},
        {"the victim is the only local player", {mpImp}, 1},
        {"two local players on the device", {mpImp, mpWisp}, 0},
    };
    for (const Case& c : cases) {
        // Players registered by the previous case would otherwise add to this one and change how
        // many the device has.
        ActorHelpers::clearLocalPlayers();
        for (size_t i = 0; i < c.localPlayers.size(); ++i)
            ActorHelpers::setLocalPlayerActor(c.localPlayers[i], uint32_t(i), ActorHelpers::kNoPlayerIndex);
        probeLog().clear();
        sRaised = 0;
        DamageRecord record = hitRecord(mpKnight, mpImp, 12.0f, 3);
        // The record is built with 12 and this result is set to 11. Reading 11 at byte 18 shows
        // that the report carries mResult[1], the outcome, and not the figure the hit started
        // with.
        record.mResult[1] = 11.0f;
        ActionPostReceiveDamage(record).execute(false);
        EXPECT_EQ(messagesOf(victimProbe), std::vector<uint32_t>{ActionPostReceiveDamage::kMsgOnReceivedDamage})
            << c.name;
        EXPECT_EQ(messagesOf(attackerProbe), std::vector<uint32_t>{ActionPostReceiveDamage::kMsgOnDealtDamage})
            << c.name;
        EXPECT_TRUE(messagesOf(deepAttacker).empty()) << c.name; // depth 1
        EXPECT_EQ(sRaised, c.raised) << c.name;
        const auto bytes = onlyPacket("PktPostReceiveDamage");
        ASSERT_EQ(bytes.size(), 30u);
        EXPECT_EQ(readU64(bytes.data() + 2), idOf(mpKnight));
        EXPECT_EQ(readU64(bytes.data() + 10), idOf(mpImp));
        EXPECT_EQ(readF32(bytes.data() + 18), 11.0f);
        EXPECT_EQ(readU64(bytes.data() + 22), 3u);
    }
}

TEST_F(ActorActionsTest, DamageByAnOwnedProjectileIsReportedUnderTheOwner)
{
    // The wisp acts as the projectile. Its COwner component is what makes the report name the
    // knight as the attacker in place of the wisp itself.
    auto* owner = componentAs<COwner>(createComponent(mpWisp, COwner::sTypeIndex));
    ASSERT_NE(owner, nullptr);
    owner->setOwner(mpKnight);
    ActionPostReceiveDamage(hitRecord(mpWisp, mpImp, 5.0f)).execute(false);
    EXPECT_EQ(readU64(onlyPacket("PktPostReceiveDamage").data() + 2), idOf(mpKnight));
    // A gone owner: the projectile itself.
    owner->setOwner(nullptr);
    ActionPostReceiveDamage(hitRecord(mpWisp, mpImp, 5.0f)).execute(false);
    EXPECT_EQ(readU64(onlyPacket("PktPostReceiveDamage").data() + 2), idOf(mpWisp));
}

TEST_F(ActorActionsTest, AReportOnAGoneVictimStillTellsTheAttacker)
{
    Component* attackerProbe = addProbe(mpKnight);
    // Built while the imp is still alive, so the record names an actor that did exist and has
    // since been removed.
    DamageRecord record = hitRecord(mpKnight, mpImp, 5.0f);
    mpImp->destroy(0);
    frame();
    probeLog().clear();
    ActionPostReceiveDamage(record).execute(false);
    EXPECT_EQ(messagesOf(attackerProbe), std::vector<uint32_t>{ActionPostReceiveDamage::kMsgOnDealtDamage});
    // The attacker is told locally, but a damage report without its victim is not sent. A death
    // without its victim is.
    EXPECT_EQ(mSink.count(), 0u);
}

TEST_F(ActorActionsTest, AHealReachesTheActorsOwnComponentsAndChildren)
{
    Component* probe = addProbe(mpImp);
    Component* deep = addProbe(probe);
    ActionPostReceiveHeal(mpKnight, mpImp, 7.5f).execute(false);
    EXPECT_EQ(messagesOf(probe), std::vector<uint32_t>{ActionPostReceiveHeal::kMsgOnReceivedHeal});
    EXPECT_TRUE(messagesOf(deep).empty());
    const auto bytes = onlyPacket("PktPostReceiveHeal");
    EXPECT_EQ(readU64(bytes.data() + 2), idOf(mpKnight));
    EXPECT_EQ(readF32(bytes.data() + 18), 7.5f);
    ActionPostReceiveHeal(ActorReference::fromGuid(0x7777), mpImp, 1.0f).execute(false);
    // The two ends are treated differently: an unknown healer is sent as 0 and the heal still
    // counts, while an unknown target, tried next, stops the action with nothing sent.
    EXPECT_EQ(readU64(onlyPacket("PktPostReceiveHeal").data() + 2), 0u);
    ActionPostReceiveHeal(mpKnight, ActorReference::fromGuid(0x7777), 1.0f).execute(false);
    EXPECT_EQ(mSink.count(), 0u);
}

TEST_F(ActorActionsTest, ReceivedDamageAndHealReportsWhoseAmountsAreNotNumbersAreDropped)
{
    Component* probe = addProbe(mpImp);
    ActionPostReceiveDamage(hitRecord(mpKnight, mpImp, 5.0f)).execute(false);
    const std::vector<uint8_t> damage = onlyPacket("PktPostReceiveDamage");
    ActionPostReceiveHeal(mpKnight, mpImp, 5.0f).execute(false);
    const std::vector<uint8_t> heal = onlyPacket("PktPostReceiveHeal");
    // One row per receiver lets both run through the same amounts. The packet pointers refer to
    // the two vectors above, which live until the test ends.
    struct Report {
        const std::vector<uint8_t>* packet;
        void (*receive)(int32_t, const uint8_t*, uint32_t);
        uint32_t message;
        const char* warning;
    };
    const Report reports[] = {
        {&damage, &receivePostReceiveDamage, ActionPostReceiveDamage::kMsgOnReceivedDamage,
         "PktPostReceiveDamage with an amount that is not a finite number dropped"},
        {&heal, &receivePostReceiveHeal, ActionPostReceiveHeal::kMsgOnReceivedHeal,
         "PktPostReceiveHeal with an amount that is not a finite number dropped"},
    };
    // The finite 3.0 comes last on purpose: it shows that the receiver still delivers after three
    // drops, and that the empty logs before it were not caused by a probe out of reach.
    const float amounts[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 3.0f};
    for (const Report& report : reports) {
        // Created outside the loop over amounts, so that it counts the warnings of all three drops
        // together.
        LogCapture log;
        for (const float amount : amounts) {
            SCOPED_TRACE(std::string(report.warning) + " " + std::to_string(amount));
            std::vector<uint8_t> copy = *report.packet;
            // The amount lies at byte 18 in both packets, after the packet id and two actor ids (2
            // + 8 + 8), so one patch works for either report.
            Kiv::Base::writeF32(copy.data() + 18, amount);
            probeLog().clear();
            report.receive(0, copy.data(), uint32_t(copy.size()));
            if (std::isfinite(amount))
                EXPECT_EQ(messagesOf(probe), std::vector<uint32_t>{report.message});
            else
                EXPECT_TRUE(messagesOf(probe).empty());
        }
        // One line for the first drop of the process; a flood logs no more.
        EXPECT_LE(log.countExact(Kiv::Base::kLogWarning, report.warning), 1u);
    }
}

TEST_F(ActorActionsTest, ADamageRequestAppliesOnlyUnderRemoteAuthority)
{
    registerPipelines(true, false);
    DamageRecord record = hitRecord(mpKnight, mpImp, 8.0f, 2);
    // The fields set here get distinct values, so each offset checked below can match only the
    // field it is meant for.
    record.mHitPosition[1] = 0.5f;
    record.mArmor = 3.0f;
    record.mReportedResult[1] = 6.0f;
    record.mSourceGuid = 0xabc;
    ActionPostReceiveDamageRequest(record).execute(false);
    // Without remote authority the request leaves the victim untouched here and only goes out as a
    // packet.
    EXPECT_EQ(mpCombat->mPendingDamage, 0.0f);
    const auto bytes = onlyPacket("PktReceiveDamage");
    // The offsets fit together: hit position y at 38 puts x at 34 and z at 42, so the terms begin
    // at 46 and the fifth lies at 46 + 4 * 4 = 62. The source id fills the last 8 bytes, from 94
    // to 102.
    ASSERT_EQ(bytes.size(), 102u);
    EXPECT_EQ(readU64(bytes.data() + 2), idOf(mpKnight));
    EXPECT_EQ(readU64(bytes.data() + 10), idOf(mpImp));
    EXPECT_EQ(readF32(bytes.data() + 18), 8.0f);
    EXPECT_EQ(readF32(bytes.data() + 22), 8.0f);
    EXPECT_EQ(readU64(bytes.data() + 26), 2u);
    EXPECT_EQ(readF32(bytes.data() + 38), 0.5f);  // hit position y
    EXPECT_EQ(readF32(bytes.data() + 62), 3.0f);  // armour, the fifth term
    EXPECT_EQ(readF32(bytes.data() + 90), 6.0f);  // the second reported result
    EXPECT_EQ(readU64(bytes.data() + 94), 0xabcu);

    setRemoteAuthority(true);
    ActionPostReceiveDamageRequest(record).execute(true);
    // Only the presence of pending damage is checked, not its size, so this test does not depend
    // on how the pipeline works out the amount.
    EXPECT_GT(mpCombat->mPendingDamage, 0.0f);
    unregisterPipelines();
}

// ---- actor state

TEST_F(ActorActionsTest, TeamEventsDependOnWhoControlsTheActor)
{
    Kiv::Base::gGameEventBus.subscribe(&gSubscriber, ActionSetTeam::kEventOnTeamSet,
                                       +[](void*, CActor*, int32_t team) { note("team " + std::to_string(team)); });
    Kiv::Base::gGameEventBus.subscribe(&gSubscriber, ActionSetTeam::kEventOnLocalPlayerTeamSet,
                                       +[](void*, CActor*, int32_t team) { note("local " + std::to_string(team)); });
    Component* probe = addProbe(mpImp);
    // Only the knight is a local player, so it raises the general event and then the local one,
    // while the imp raises the general one alone.
    ActorHelpers::setLocalPlayerActor(mpKnight, 0, ActorHelpers::kNoPlayerIndex);
    ActionSetTeam(mpKnight, 1).execute(false);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"team 1", "local 1"}));
    gEvents.clear();
    ActionSetTeam(mpImp, 0x102).execute(false); // the low byte
    EXPECT_EQ(gEvents, (std::vector<std::string>{"team 2"}));
    // 0x102 is 258, whose low byte is 2. The event, the stored team and byte 10 of the packet must
    // all show this same reduced value.
    EXPECT_EQ(mpImp->getTeam(), 2);
    EXPECT_EQ(messagesOf(probe), std::vector<uint32_t>{ActionSetTeam::kMsgTeamSet});
    // The sink was not cleared between the two actions, so index 1 is the imp's packet and index 0
    // the knight's.
    const auto packets = mSink.packets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[1].bytes.size(), 11u);
    EXPECT_EQ(packets[1].bytes[10], 2);
}

TEST_F(ActorActionsTest, InitialFlagsOnlyAddBitsAndAreSentEvenWhenZero)
{
    // Taken first because the imp may already carry flags. The later checks compare with this
    // value, with or without the added bit, to prove that no existing bit is lost.
    const uint64_t before = getWorldFlags(mpImp);
    ActionSetInitialActorFlags(mpImp, 0).execute(false);
    EXPECT_EQ(getWorldFlags(mpImp), before);
    EXPECT_EQ(readU64(onlyPacket("PktSetInitialActorFlags").data() + 10), 0u);
    ActionSetInitialActorFlags(mpImp, 0x4000).execute(false);
    EXPECT_EQ(getWorldFlags(mpImp), before | 0x4000);
    EXPECT_EQ(readU64(onlyPacket("PktSetInitialActorFlags").data() + 10), 0x4000u);
}

TEST_F(ActorActionsTest, ColourComponentsTravelAsHalvesLargeOnesAsInfinity)
{
    Component* probe = addProbe(mpImp);
    // The largest finite half is 65504, so 70000 becomes infinity, 0x7c00. The values 0.5 and -1
    // are exact, 0x3800 and 0xbc00. The three halves after the 10 bytes of header and actor id
    // give a packet of 16.
    ActionSetUniformColor(mpImp, 0.5f, 70000.0f, -1.0f).execute(false);
    EXPECT_EQ(messagesOf(probe), std::vector<uint32_t>{ActionSetUniformColor::kMsgSetUniformColor});
    const auto bytes = onlyPacket("PktSetUniformColor");
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(readU16(bytes.data() + 10), 0x3800);
    EXPECT_EQ(readU16(bytes.data() + 12), 0x7c00);
    EXPECT_EQ(readU16(bytes.data() + 14), 0xbc00);
}

namespace {

// A connection that always reports itself open and ignores every request to close, so a peer that
// holds it stays reachable for the whole test.
class OpenConnection : public Connection {
public:
    void closeNow() override {}
    void closeAfter(float) override {}
    void onEvent(uint32_t) override {}
    bool isOpen() const override { return true; }
};

} // namespace

TEST_F(ActorActionsTest, VisibilityIsToldOnlyToThePeerWhoseActorObserves)
{
    ASSERT_TRUE(networkStart(5, -1));
    // The peer entry keeps a raw pointer to this local, so it has to outlive every send to that
    // peer.
    OpenConnection connection;
    PeerInfo hero;
    // This id ties peer 4 to the knight. It is how a change in what the knight observes finds the
    // one peer to be told.
    hero.mActor = idOf(mpKnight);
    hero.mpConnection = &connection;
    ASSERT_TRUE(PeerInfoManager::addPeer(4, hero));
    Component* probe = addProbe(mpKnight);
    // 0x103 is cut to its low byte, so the packet carries 3 at byte 18, after the packet id and
    // the two actor ids.
    ActionModifyVisibility(mpKnight, mpImp, 0x103).execute(false);
    EXPECT_EQ(messagesOf(probe), std::vector<uint32_t>{ActionModifyVisibility::kMsgModifyVisibility});
    auto packets = mSink.packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].peer, 4);
    EXPECT_EQ(packets[0].bytes[18], 3);
    mSink.clear();
    // A monster observer: applied, never sent.
    Component* impProbe = addProbe(mpImp);
    // No peer has the imp as its actor, so there is nobody to address. The imp's own components
    // are told all the same.
    ActionModifyVisibility(mpImp, mpKnight, 1).execute(false);
    EXPECT_EQ(messagesOf(impProbe), std::vector<uint32_t>{ActionModifyVisibility::kMsgModifyVisibility});
    EXPECT_EQ(mSink.count(), 0u);
    networkStop();
}

TEST_F(ActorActionsTest, VisibilityWithMissingActorsLogsEachAndAppliesNothing)
{
    Component* probe = addProbe(mpKnight);
    LogCapture log;
    // Neither id exists, and both must be logged: the check of the second actor is not skipped
    // once the first has failed. The message prints ids in decimal, so 0x7001 appears as 28673.
    ActionModifyVisibility(ActorReference::fromGuid(0x7001), ActorReference::fromGuid(0x7002), 1).execute(false);
    const auto messages = log.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].level, Kiv::Base::kLogError);
    EXPECT_EQ(messages[0].text, "No actor was found for mpFromActor in ActionModifyVisibility for GUID:28673");
    EXPECT_EQ(messages[1].text, "No actor was found for mpToActor in ActionModifyVisibility for GUID:28674");
    log.clear();
    ActionModifyVisibility(mpKnight, ActorReference::fromGuid(0x7002), 1).execute(false);
    EXPECT_EQ(log.count(), 1u);
    // The observer exists in the second call, yet its probe hears nothing: both actors must be
    // found before anything is applied.
    EXPECT_TRUE(messagesOf(probe).empty());
    EXPECT_EQ(mSink.count(), 0u);
}

TEST_F(ActorActionsTest, AStateOfAGoneActorIsCreatedUnderTheLevel)
{
    // The state needs no living actor. With none to hold it, it is attached to the level, where
    // findById still reaches it by its id 42.
    ActionStateChanged(ActorReference::fromGuid(0x7777), 42, 9).execute(false);
    CSyncedState* state = CSyncedState::findById(42);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->parent(), mpLevel);
    EXPECT_EQ(state->getState(), 9u);
    const auto bytes = onlyPacket("PktStateChanged");
    EXPECT_EQ(readU32(bytes.data() + 10), 42u);
    EXPECT_EQ(readU32(bytes.data() + 14), 9u);
}

// ---- receivers

TEST_F(ActorActionsTest, ReceiversRebuildTheirActionsAndSendNothing)
{
    Component* probe = addProbe(mpImp);
    // Builds a packet of the given size filled with zeros, with its id in the first two bytes.
    // Each block below then writes only the fields it needs, so the rest, such as the killer of
    // the death, arrive as 0.
    const auto packet = [](uint16_t id, uint32_t size) {
        std::vector<uint8_t> bytes(size, 0);
        Kiv::Base::writeU16(bytes.data(), id);
        return bytes;
    };
    auto team = packet(57, 11);
    Kiv::Base::writeU64(team.data() + 2, idOf(mpImp));
    team[10] = 200; // stored as sent
    receiveSetTeam(3, team.data(), uint32_t(team.size()));
    // 200 is above 127, so a byte read as signed would have come back as -56.
    EXPECT_EQ(mpImp->mTeam, 200);

    auto flags = packet(56, 18);
    Kiv::Base::writeU64(flags.data() + 2, idOf(mpImp));
    Kiv::Base::writeU64(flags.data() + 10, 0x4000);
    receiveSetInitialActorFlags(3, flags.data(), uint32_t(flags.size()));
    EXPECT_TRUE(getWorldFlags(mpImp) & 0x4000);

    auto colour = packet(17, 16);
    Kiv::Base::writeU64(colour.data() + 2, idOf(mpImp));
    // The second colour component is infinity, and the message still reaches the probe. Unlike the
    // damage and heal amounts, a colour is not dropped for being infinite.
    Kiv::Base::writeU16(colour.data() + 12, 0x7c00);
    receiveSetUniformColor(3, colour.data(), uint32_t(colour.size()));

    auto die = packet(54, 38);
    Kiv::Base::writeU64(die.data() + 2, idOf(mpImp));
    Kiv::Base::writeU32(die.data() + 18, 5);
    receiveActorDie(3, die.data(), uint32_t(die.size()));
    EXPECT_TRUE(getWorldFlags(mpImp) & kActorFlagDead);

    // Has to follow the death above, which set the dead flag that this packet is expected to
    // clear.
    auto revive = packet(55, 11);
    Kiv::Base::writeU64(revive.data() + 2, idOf(mpImp));
    receiveActorRevive(3, revive.data(), uint32_t(revive.size()));
    EXPECT_FALSE(getWorldFlags(mpImp) & kActorFlagDead);

    auto damage = packet(14, 30);
    Kiv::Base::writeU64(damage.data() + 2, idOf(mpKnight));
    Kiv::Base::writeU64(damage.data() + 10, idOf(mpImp));
    Kiv::Base::writeF32(damage.data() + 18, 4.0f);
    receivePostReceiveDamage(3, damage.data(), uint32_t(damage.size()));

    auto state = packet(65, 18); // actor 0: under the level
    Kiv::Base::writeU32(state.data() + 10, 77);
    Kiv::Base::writeU32(state.data() + 14, 1);
    receiveStateChanged(3, state.data(), uint32_t(state.size()));
    CSyncedState* synced = CSyncedState::findById(77);
    ASSERT_NE(synced, nullptr);
    EXPECT_EQ(synced->parent(), mpLevel);

    auto destroy = packet(9, 10);
    Kiv::Base::writeU64(destroy.data() + 2, idOf(mpWisp));
    receiveActorDestroy(3, destroy.data(), uint32_t(destroy.size()));
    EXPECT_TRUE(mpWisp->isPendingDestroy());

    // The probe log is not cleared during this test, so this is the full trace in call order. The
    // flags, state and destroy packets add no entry, and the death accounts for two.
    EXPECT_EQ(messagesOf(probe),
              (std::vector<uint32_t>{ActionSetTeam::kMsgTeamSet, ActionSetUniformColor::kMsgSetUniformColor,
                                     ActorLifecycle::kMsgForceDeath, ActorLifecycle::kMsgActorDied,
                                     ActorLifecycle::kMsgResetCombat, ActionPostReceiveDamage::kMsgOnReceivedDamage}));
    EXPECT_EQ(mSink.count(), 0u);
}
