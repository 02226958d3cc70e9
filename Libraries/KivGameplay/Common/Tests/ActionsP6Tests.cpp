/*
 * Runs gameplay actions for teleporting, correcting movement, applying and cancelling buffs and
 * playing abilities against a small two-actor scene, then checks level logic events the same way.
 * A test builds an action, executes it, and compares two results: the state left on the
 * components, and the packets caught by the recording sink. Callbacks without captures write what
 * they see into file-level or static vectors, which outlive a test and so have to be cleared
 * before use. The fixture folds the buff definitions, loads their descriptors and spawns the
 * actors before a test body starts. Tests that depend on server or client roles set those roles
 * themselves.
 */
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionMoveToCorrection.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionTeleport.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/Tests/BuffTestSupport.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Gameplay::TestSupport::parameterBits;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

namespace {

// A component that records the teleport messages it receives.
class CTeleportProbe : public Component {
public:
    // Holds kNoTypeIndex until the class is registered. The teleport test passes it to
    // createComponent, so the scene's registration has to run first.
    static uint32_t sTypeIndex;
};
uint32_t CTeleportProbe::sTypeIndex = kNoTypeIndex;

// Receivers in the order the handler was called, so a test can check who got the message and also
// that a parent came before its child.
std::vector<Component*> gTeleported;

void recordTeleport(Component* component, uint32_t, ...) { gTeleported.push_back(component); }

// Passed to the scene as its registration callback. addMessageHandler names no class, and the
// teleport test expects only probes in gTeleported, so the handler call has to stay behind the
// registration of CTeleportProbe.
void registerActionScene(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    registerComponentClass<CTeleportProbe>(registry, "CTeleportProbe", 8);
    registry.addMessageHandler(ActionTeleport::kMsgTeleport, &recordTeleport);
}

// The ability list is taken by value and moved into the actor. Leaving it out gives an actor with
// no abilities, which is how P6Foe is described.
Kiv::Testing::TestActor actorNamed(const char* name, std::vector<Kiv::Testing::TestAbility> abilities = {})
{
    Kiv::Testing::TestActor actor;
    actor.name = name;
    actor.abilities = std::move(abilities);
    return actor;
}

// The buff's own events, in the order they were raised.
std::vector<std::string> gBuffEvents;

// Runs for buffs built from either definition below. The label travels as the handler's target
// pointer, which is why a string literal is cast to char*. Literals live for the whole program, so
// the pointer stays valid however long the buff lives, and the callback only reads through it.
void buildRecorder(CBuff* buff)
{
    // Captures nothing: the label comes from the handler and the destination vector is global. One
    // callback can therefore serve both events.
    const auto record = [](LocalEventHandler* handler, Component*, uint32_t*, void*) {
        gBuffEvents.push_back(static_cast<const char*>(handler->target()));
    };
    buff->mEvents.subscribe(BuffEvents::kOnCancel, LocalEventHandler::make(const_cast<char*>("cancel"), 0, record));
    buff->mEvents.subscribe(BuffEvents::kOnEnd, LocalEventHandler::make(const_cast<char*>("end"), 0, record));
}
// The names have to match the ones given to loadBuffDescriptors in the fixture and the ones the
// tests hash, because a buff is requested by the hash of its name.
BuffDefinitionLink gWard("ActionsP6_Ward", &buildRecorder);
BuffDefinitionLink gHaste("ActionsP6_Haste", &buildRecorder);

// The test framework constructs a new fixture for each test, so actors, buffs and recorded packets
// do not carry over from one test to the next. P6Hero owns the one ability, Strike, and is the
// usual target; P6Foe serves as instigator, aim target or bystander.
class ActionsP6Test : public ::testing::Test {
protected:
    ActionsP6Test()
    {
        // These vectors are globals, so entries from an earlier test would otherwise be counted in
        // this one.
        gTeleported.clear();
        gBuffEvents.clear();
        foldBuffDefinitions();
        mbDescribed = Kiv::Testing::loadBuffDescriptors({{"ActionsP6_Ward", 2, 5}, {"ActionsP6_Haste", 2, 5}});
        mpHero = mScene.spawnStandard("P6Hero");
        mpFoe = mScene.spawnStandard("P6Foe", {5.0f, 0.0f, 5.0f});
        CAbilitySet* set = findChild<CAbilitySet>(mpHero);
        // A missing ability set gives a null pointer here instead of a crash, and SetUp then
        // reports it.
        mpStrike = set ? set->findAbility(hashFnv1a("Strike")) : nullptr;
    }
    // The body runs before the members are destroyed, so the definitions are cleared while the
    // scene still exists.
    ~ActionsP6Test() override { clearBuffDefinitions(); }

    // The checks sit here because the ASSERT macros return from the function, which a constructor
    // does not allow. A fatal failure in SetUp also keeps the test body from running, so tests can
    // use these pointers without checking them again.
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        ASSERT_TRUE(mbDescribed);
        ASSERT_NE(mpHero, nullptr);
        ASSERT_NE(mpFoe, nullptr);
        ASSERT_NE(mpStrike, nullptr);
    }

    // A host is server and client in one process, so both roles are switched on together.
    static void becomeHost()
    {
        setServer(true);
        setClient(true);
    }

    // Builds the plainest application: no instigator, and zero for the id, user value and all buff
    // parameters. Tests that care about those values call the constructor directly.
    static ActionApplyBuff applyOf(CActor* target, const char* buff)
    {
        return ActionApplyBuff(nullptr, target, hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0);
    }

    // Declared first, so the scene is complete before the sink is built and before the constructor
    // body spawns from it. The names here are the ones spawnStandard asks for.
    Kiv::Testing::ActorScene mScene{{actorNamed("P6Hero", {{"Strike", ""}}), actorNamed("P6Foe")},
                                    &registerActionScene};
    Kiv::Testing::RecordingPacketSink mSink;
    bool mbDescribed = false;
    CActor* mpHero = nullptr;
    CActor* mpFoe = nullptr;
    CAbility* mpStrike = nullptr;
};

// Builds a vector to compare with the sink's names in one step, so a missing, extra or reordered
// packet fails the check.
std::vector<std::string> names(std::initializer_list<const char*> list) { return {list.begin(), list.end()}; }

} // namespace

// ------------------------------------------------------------ teleport

namespace {

// Keeps copies of the positions, because the event delivers them by pointer and the test reads
// them after execute has returned.
struct TeleportEvent {
    CActor* actor;
    Vector3 position;
    Vector3 oldPosition;
    double duration;
};
// Not cleared by the fixture, so the test that uses it clears it first.
std::vector<TeleportEvent> gTeleportEvents;

void onTeleportEvent(void*, CActor* actor, const Vector3* position, const Vector3* oldPosition, double duration)
{
    gTeleportEvents.push_back({actor, *position, *oldPosition, duration});
}

} // namespace

// One teleport has to move and turn the actor, hand its sequence to both controllers, message the
// subtree, raise one game event and send one packet. The second teleport passes -1 as the
// sequence: x still goes from 2 to 1, but the controllers stay at 3.
TEST_F(ActionsP6Test, TeleportMovesTellsTheSubtreeAndTheGame)
{
    gTeleportEvents.clear();
    // Only the address matters. It identifies the subscription, so the same address can remove it
    // at the end.
    int subscriber = 0;
    Kiv::Base::gGameEventBus.subscribe(&subscriber, ActionTeleport::kEventOnActorTeleport, &onTeleportEvent);
    auto* authoritative = static_cast<MovementController*>(
        createComponent(mpHero, CMovementControllerAuthoritative::sTypeIndex));
    auto* predictive = static_cast<MovementController*>(
        createComponent(mpHero, CMovementControllerPredictive::sTypeIndex));
    Component* probe = createComponent(mpHero, CTeleportProbe::sTypeIndex);
    // Created under the first probe and not directly under the hero, so it is reached only if the
    // message goes deeper than the hero's own children.
    Component* deep = createComponent(probe, CTeleportProbe::sTypeIndex);
    ASSERT_TRUE(authoritative && predictive && probe && deep);

    ActionTeleport(mpHero, {2.0f, 0.5f, -3.0f}, {0.0f, 0.0f, -1.0f}, 3, 14.0f).execute(false);

    const Vector3 position = mpHero->getPosition();
    EXPECT_EQ(position.x, 2.0f);
    EXPECT_EQ(position.y, 0.5f);
    EXPECT_EQ(position.z, -3.0f);
    EXPECT_NEAR(mpHero->getForward().z, -1.0f, 1e-6f);
    EXPECT_EQ(authoritative->mMoveSequence, 3);
    EXPECT_EQ(predictive->mMoveSequence, 3);
    EXPECT_EQ(gTeleported, (std::vector<Component*>{probe, deep}));
    ASSERT_EQ(gTeleportEvents.size(), 1u);
    EXPECT_EQ(gTeleportEvents[0].actor, mpHero);
    // The hero began at x = 0 and is now at 2, so 0 here shows that the old position was taken
    // before the move.
    EXPECT_EQ(gTeleportEvents[0].oldPosition.x, 0.0f);
    EXPECT_EQ(gTeleportEvents[0].position.z, -3.0f);
    EXPECT_EQ(gTeleportEvents[0].duration, 14.0);
    EXPECT_EQ(mSink.names(), names({"PktTeleport"}));

    // Without a sequence (as received) the controllers keep theirs.
    ActionTeleport(mpHero, {1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, -1, 0.0f).execute(false);
    EXPECT_EQ(authoritative->mMoveSequence, 3);
    EXPECT_EQ(predictive->mMoveSequence, 3);
    EXPECT_EQ(mpHero->getPosition().x, 1.0f);
    // The event bus is global and would otherwise keep the address of a local variable after the
    // test returns.
    Kiv::Base::gGameEventBus.unsubscribeAll(&subscriber);
}

// Covers two ways of having no actor: a null pointer, and a reference whose id matches nothing in
// the scene. Both have to stop before a message or packet goes out.
TEST_F(ActionsP6Test, MovementActionsWithoutAnActorDoNothing)
{
    ActionTeleport(nullptr, {1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, 2, 1.0f).execute(false);
    ActionTeleport(ActorReference::fromGuid(0x7fffffffff), {1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, 2, 1.0f)
        .execute(false);
    ActionMoveToCorrection(nullptr, {1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}).execute(false);
    EXPECT_EQ(mSink.count(), 0u);
    EXPECT_TRUE(gTeleported.empty());
}

TEST_F(ActionsP6Test, MoveToCorrectionSetsPositionAndFacing)
{
    ActionMoveToCorrection correction(mpHero, {4.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, 0.0f});
    correction.mOriginPeer = 2; // every peer gets a correction
    correction.execute(false);
    EXPECT_EQ(mpHero->getPosition().x, 4.0f);
    EXPECT_EQ(mpHero->getPosition().z, 1.0f);
    EXPECT_NEAR(mpHero->getForward().x, -1.0f, 1e-6f);
    ASSERT_EQ(mSink.count(), 1u);
    EXPECT_EQ(mSink.packets()[0].name, "PktMoveToCorrection");
    // The origin peer was set to 2, yet no peer is excluded. Applying a buff differs: there the
    // origin peer is the one left out.
    EXPECT_EQ(mSink.packets()[0].excludedPeer, -1);
}

// ------------------------------------------------------------ apply buff

TEST_F(ActionsP6Test, ApplyBuffCreatesTheBuffAndReportsItsWorldId)
{
    // The argument order is easy to misread. After the buff tag come the id (12), integer
    // parameters 3 and 4, the user value (0x55) and the duration (6). Later come float parameters
    // 1 to 3, and integer parameters 1 and 2 come last.
    ActionApplyBuff action(mpFoe, mpHero, hashFnv1a("ActionsP6_Ward"), 12, 3, 4, 0x55, 6.0f, 2, 1.0f, 2.0f, 3.0f,
                           1, 2);
    action.mSourceActorGuid = 0x4242;
    action.execute(false);

    CBuffSet* set = findChild<CBuffSet>(mpHero);
    ASSERT_NE(set, nullptr);
    CBuff* buff = set->findByTag(hashFnv1a("ActionsP6_Ward"), 0);
    ASSERT_NE(buff, nullptr);
    EXPECT_TRUE(action.mbApplied);
    // The action reports the new buff's world id back through mBuffGuid. The cancel tests rely on
    // this to name the buff they want to end.
    EXPECT_EQ(action.mBuffGuid, getWorldId(buff));
    EXPECT_EQ(buff->getInstigatorId(), getWorldId(mpFoe));
    EXPECT_EQ(buff->getId(), 12u);
    EXPECT_EQ(buff->getDuration(), 6.0f);
    EXPECT_EQ(buff->getUserValue(), 0x55u);
    EXPECT_EQ(buff->mUserValue2, 0x4242u);
    EXPECT_EQ(buff->mUserValue2, 0x4242u);
    // Floats 1-3, then integers 1-4.
    const uint32_t expected[CBuff::kParameterCount] = {0x3f800000, 0x40000000, 0x40400000, 1, 2, 3, 4};
    // Floats are compared by their bit patterns: 0x3f800000 is 1.0, 0x40000000 is 2.0 and
    // 0x40400000 is 3.0. Integers are stored as they are, so one array covers both kinds.
    for (uint32_t i = 0; i < CBuff::kParameterCount; ++i)
        EXPECT_EQ(parameterBits(buff, i), expected[i]) << i;
    EXPECT_EQ(mSink.names(), names({"PktApplyBuff"}));
}

// With the varied parameters at zero the short packet is enough. A fourth integer of 1, or a
// second float of 0.5, needs the full packet to carry it. In each case the origin peer, 3, is
// excluded from the send.
TEST_F(ActionsP6Test, ApplyBuffPacketDependsOnTheParameters)
{
    struct Case {
        float floatParam;
        int32_t intParam4;
        const char* packet;
    };
    const Case cases[] = {{0.0f, 0, "PktApplyBuffBasic"}, {0.0f, 1, "PktApplyBuff"}, {0.5f, 0, "PktApplyBuff"}};
    for (const Case& c : cases) {
        mSink.clear();
        ActionApplyBuff action(nullptr, mpHero, hashFnv1a("ActionsP6_Ward"), 0, 0, c.intParam4, 0, 1.0f, 1,
                               0.0f, c.floatParam, 0.0f, 0, 0);
        action.mOriginPeer = 3;
        action.execute(false);
        ASSERT_EQ(mSink.count(), 1u);
        EXPECT_EQ(mSink.packets()[0].name, c.packet);
        EXPECT_EQ(mSink.packets()[0].excludedPeer, 3);
    }
}

// Whatever stops the application, the action has to report not applied, leave the world id at 0
// and send nothing. The buff set is removed from the foe and not the hero, because the hero's set
// is counted at the end.
TEST_F(ActionsP6Test, ApplyBuffThatStopsEarlySendsNothing)
{
    struct Case {
        const char* name;
        CActor* target;
        const char* buff;
        bool dead;
        bool withoutBuffSet;
    };
    const Case cases[] = {
        {"unknown buff", mpHero, "ActionsP6_Unknown", false, false},
        {"dead target", mpHero, "ActionsP6_Ward", true, false},
        {"no buff set", mpFoe, "ActionsP6_Ward", false, true},
        {"no target", nullptr, "ActionsP6_Ward", false, false},
    };
    for (const Case& c : cases) {
        // Set only for this case and undone after the checks, so the hero does not stay dead for
        // the rest of the test.
        if (c.dead)
            changeWorldFlags(c.target, CAbility::kActorDead, true);
        if (c.withoutBuffSet)
            freeComponentNow(findChild<CBuffSet>(c.target));
        ActionApplyBuff action = applyOf(c.target, c.buff);
        action.execute(false);
        EXPECT_FALSE(action.mbApplied) << c.name;
        EXPECT_EQ(action.mBuffGuid, 0u) << c.name;
        if (c.dead)
            changeWorldFlags(c.target, CAbility::kActorDead, false);
    }
    // The sink is not cleared between cases, so this covers all four together.
    EXPECT_EQ(mSink.count(), 0u);
    EXPECT_EQ(findChild<CBuffSet>(mpHero)->getCount(), 0u);
}

// The instigator id 0x6666 belongs to no actor in the scene, yet the buff still keeps it. The
// world id is set before posting, and the buff takes that id instead of getting a new one.
TEST_F(ActionsP6Test, ApplyBuffTakesAGivenWorldIdAndAnUnresolvedInstigator)
{
    ActionApplyBuff action(ActorReference::fromGuid(0x6666), mpHero, hashFnv1a("ActionsP6_Ward"), 0, 0, 0, 0,
                           -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0);
    action.setBuffGuid(0x123456);
    action.post(true, true); // as a packet receiver does
    EXPECT_EQ(action.mBuffGuid, 0x123456u);
    CBuff* buff = findChild<CBuffSet>(mpHero)->findByNetId(0x123456);
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(buff->getInstigatorId(), 0x6666u);
    EXPECT_EQ(mSink.count(), 0u); // local only
}

// ------------------------------------------------------------ cancel buff

TEST_F(ActionsP6Test, CancelByWorldIdRaisesCancelThenEnds)
{
    ActionApplyBuff apply = applyOf(mpHero, "ActionsP6_Ward");
    apply.execute(false);
    ASSERT_NE(apply.mBuffGuid, 0u);
    CBuff* buff = findChild<CBuffSet>(mpHero)->findByNetId(apply.mBuffGuid);
    ASSERT_NE(buff, nullptr);

    // Drops the packet sent by the application, so only cancel packets are counted below.
    mSink.clear();
    ActionCancelBuff(nullptr, apply.mBuffGuid).execute(false); // the actor is not needed
    // The pointer is still read after the cancel: an ended buff becomes inactive but is not freed
    // at once.
    EXPECT_FALSE(buff->isActive());
    EXPECT_EQ(gBuffEvents, names({"cancel", "end"}));

    ActionCancelBuff(mpHero, apply.mBuffGuid).execute(false); // ended already
    // The argument's width selects the kind of cancel: 64 bits means a world id, 32 bits means a
    // tag.
    ActionCancelBuff(mpHero, uint64_t(0x7777777)).execute(false); // nothing with that id
    EXPECT_EQ(gBuffEvents.size(), 2u);
    // Three packets against two buff events: a cancel by world id is sent even when it ends
    // nothing here.
    EXPECT_EQ(mSink.names(), names({"PktCancelBuff", "PktCancelBuff", "PktCancelBuff"}));
}

TEST_F(ActionsP6Test, CancelByTagEndsEveryActiveBuffWithTheTag)
{
    // Applying Ward twice gives two separate buffs, so the set holds three. Haste is there to show
    // that a different tag is left alone.
    for (const char* buff : {"ActionsP6_Ward", "ActionsP6_Haste", "ActionsP6_Ward"}) {
        ActionApplyBuff apply = applyOf(mpHero, buff);
        apply.execute(false);
    }
    CBuffSet* set = findChild<CBuffSet>(mpHero);
    ASSERT_EQ(set->getCount(), 3u);

    mSink.clear();
    ActionCancelBuff(mpHero, hashFnv1a("ActionsP6_Ward")).execute(false);
    EXPECT_FALSE(set->hasBuff(hashFnv1a("ActionsP6_Ward")));
    EXPECT_TRUE(set->hasBuff(hashFnv1a("ActionsP6_Haste")));
    // The order shows that one Ward is cancelled and ended before the next is touched, not that
    // both are cancelled first and ended afterwards.
    EXPECT_EQ(gBuffEvents, names({"cancel", "end", "cancel", "end"}));

    // The foe has no Haste, so nothing ends, but the packet still goes out. Of the three cancels
    // here, only the one with tag 0 is not sent.
    ActionCancelBuff(mpFoe, hashFnv1a("ActionsP6_Haste")).execute(false); // another actor's buffs
    ActionCancelBuff(mpHero, uint32_t(0)).execute(false);                   // neither: nothing, unsent
    EXPECT_TRUE(set->hasBuff(hashFnv1a("ActionsP6_Haste")));
    EXPECT_EQ(mSink.names(), names({"PktCancelBuffByName", "PktCancelBuffByName"}));
}

// ------------------------------------------------------------ play ability

TEST_F(ActionsP6Test, HostPlaysTheAbilityByItsAim)
{
    becomeHost();
    // The constructor chosen fixes the aim: no target gives mode 0, an actor mode 1 and a position
    // mode 2.
    struct Case {
        const char* name;
        ActionPlayAbility action;
        uint32_t mode;
    };
    CActor* foe = mpFoe;
    CActor* hero = mpHero;
    const Vector3 point{7.0f, 0.0f, 8.0f};
    Case cases[] = {
        {"no target", ActionPlayAbility(hero, int32_t(hashFnv1a("Strike"))), 0},
        {"at actor", ActionPlayAbility(hero, ActorReference(foe), int32_t(hashFnv1a("Strike"))), 1},
        {"at position", ActionPlayAbility(hero, point, int32_t(hashFnv1a("Strike"))), 2},
    };
    for (Case& c : cases) {
        mSink.clear();
        // The previous case leaves the ability running with its own target mode. Without this
        // reset the next play would be refused, and an old mode could be mistaken for the new one.
        mpStrike->changeState(CAbility::kStateReady);
        mpStrike->mFlags &= ~CAbility::kTargetModeMask;
        c.action.execute(false);
        EXPECT_TRUE(c.action.mbPlayed) << c.name;
        EXPECT_TRUE(mpStrike->isRunning()) << c.name;
        EXPECT_EQ(mpStrike->getTargetMode(), c.mode) << c.name;
        EXPECT_EQ(mSink.names(), names({"PktPlayAbility"})) << c.name;
    }
    // The positional case ran last, so its point is still stored in the ability.
    EXPECT_EQ(mpStrike->getTargetPosition().z, 8.0f);
}

TEST_F(ActionsP6Test, RefusedOrImpossiblePlaysAreNotSent)
{
    becomeHost();
    const auto strike = int32_t(hashFnv1a("Strike"));
    mpStrike->changeState(CAbility::kStateRunning); // already running: refused

    ActionPlayAbility refused(mpHero, strike);
    refused.execute(false);
    EXPECT_FALSE(refused.mbPlayed);

    // Back to ready, so the next three plays fail because of their own bad input and not because
    // the ability is running.
    mpStrike->changeState(CAbility::kStateReady);
    ActionPlayAbility unknown(mpHero, int32_t(hashFnv1a("Nothing")));
    unknown.execute(false);
    // Everything but the last argument is valid here, so the target type 7 alone has to cause the
    // refusal.
    ActionPlayAbility badType(mpHero, ActorReference(mpFoe), Vector3{0.0f, 0.0f, 0.0f}, strike, 7);
    badType.execute(false);
    ActionPlayAbility noCaster(nullptr, strike);
    noCaster.execute(false);
    EXPECT_FALSE(unknown.mbPlayed || badType.mbPlayed || noCaster.mbPlayed);
    EXPECT_FALSE(mpStrike->isRunning());
    EXPECT_EQ(mSink.count(), 0u);

    // Forced, the running ability is asked anyway.
    mpStrike->changeState(CAbility::kStateRunning);
    ActionPlayAbility forced(mpHero, strike);
    // The same ability in the same running state was refused at the start of this test. The force
    // flag is the only difference.
    forced.mbForce = 1;
    forced.execute(false);
    EXPECT_TRUE(forced.mbPlayed);
    // The running ability was cancelled first, which consumed its charge.
    EXPECT_EQ(mSink.names(), names({"PktPlayAbility", "PktModifyAbilityCharge"}));
}

TEST_F(ActionsP6Test, ActorAndPositionWithAGoneTargetBecomesAPositionalPlay)
{
    becomeHost();
    // Taken while the foe still exists, so it is a reference to an actor that has since gone, not
    // an empty one.
    ActorReference target(mpFoe);
    freeComponentNow(mpFoe);
    ActionPlayAbility action(mpHero, target, Vector3{1.0f, 0.0f, 2.0f}, int32_t(hashFnv1a("Strike")));
    // Checked before execute: the constructor itself finds the target missing and falls back to
    // the position.
    EXPECT_EQ(action.mTargetType, ActionPlayAbility::kAtPosition);
    action.mbPositionFlag = 1;
    action.execute(false);
    EXPECT_TRUE(action.mbPlayed);
    EXPECT_EQ(mpStrike->getTargetMode(), 2u);
    // The flag set on the action has to arrive as a bit in the ability's own flags.
    EXPECT_NE(mpStrike->mFlags & CAbility::kFlagPosition, 0u);
}

// Playing here and sending are decided separately, so the table lists both. A client's own request
// is sent but not played (0 plays, 1 packet), while a play started by the rules on a client runs
// locally and is not sent (1 play, 0 packets).
TEST_F(ActionsP6Test, RolesDecideWhetherThisProcessPlays)
{
    struct Case {
        const char* name;
        bool server;
        bool client;
        bool networked;
        bool issuedLocally;
        bool localPlayer; // the hero is this process's local player
        bool played;
        size_t packets;
    };
    const Case cases[] = {
        {"client, issued locally", false, true, true, true, true, false, 1},
        // Played here, and not sent: the hero is not this client's.
        {"client, from the rules", false, true, true, false, false, true, 0},
        // A dedicated server plays what its rules start and tells the peers;
        // one issued on it goes to the hero's authoritative controller.
        {"dedicated server, from the rules", true, false, true, false, false, true, 1},
        {"server, issued locally", true, false, true, true, false, false, 0},
        {"no role", false, false, false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        // Roles and local players are state of the whole process, so each row sets or clears them
        // all instead of relying on what the row before left.
        setServer(c.server);
        setClient(c.client);
        setNetworkedSession(c.networked);
        ActorHelpers::clearLocalPlayers();
        if (c.localPlayer)
            ActorHelpers::setLocalPlayerActor(mpHero, 0, ActorHelpers::kNoPlayerIndex);
        mpStrike->changeState(CAbility::kStateReady);
        mSink.clear();
        ActionPlayAbility action(mpHero, int32_t(hashFnv1a("Strike")));
        action.mbIssuedLocally = c.issuedLocally ? 1 : 0;
        action.execute(false);
        EXPECT_EQ(action.mbPlayed != 0, c.played) << c.name;
        EXPECT_EQ(mpStrike->isRunning(), c.played) << c.name;
        EXPECT_EQ(mSink.count(), c.packets) << c.name;
        ActorHelpers::clearLocalPlayers();
    }
}

// ------------------------------------------------------------ level logic

TEST_F(ActionsP6Test, LevelLogicEventsReachEveryLogicInComponentOrder)
{
    // One logic has no parent and the other sits under the hero, so the event has to reach both
    // wherever they are attached.
    auto* first = static_cast<CLevelLogic*>(spawnComponent(CLevelLogic::sTypeIndex, nullptr));
    auto* second = static_cast<CLevelLogic*>(createComponent(mpHero, CLevelLogic::sTypeIndex));
    ASSERT_TRUE(first && second);

    struct Seen {
        Component* owner;
        const LevelEventArgs* args;
    };
    // Static so that the handler can reach it without a capture. It keeps its contents, hence the
    // clear that follows.
    static std::vector<Seen> seen;
    seen.clear();
    const auto record = [](LocalEventHandler*, Component* owner, uint32_t*, void* argument) {
        seen.push_back({owner, static_cast<const LevelEventArgs*>(argument)});
    };
    const uint32_t event = hashFnv1a("onGateOpened");
    first->mEvents.subscribe(event, LocalEventHandler::make(nullptr, 0, record));
    second->mEvents.subscribe(event, LocalEventHandler::make(nullptr, 0, record));
    // Must stay silent: if handlers were not matched by event, it would add a third entry to seen.
    second->mEvents.subscribe(hashFnv1a("onOther"), LocalEventHandler::make(nullptr, 0, record));

    // The expected order is taken from the component enumeration, so the test does not assume that
    // it equals the order of creation.
    Component* order[2] = {};
    ASSERT_EQ(enumerateComponents(order, 2, CLevelLogic::sTypeIndex, false), 2u);

    LevelEventArgs args;
    args.mActorA.set(mpHero);
    // A watcher of the level's events hears it once, before the handlers.
    static std::vector<std::pair<uint32_t, size_t>> observed;
    observed.clear();
    // Stores how many handlers had run when the observer was called. A single entry with the count
    // 0 shows that it was called once for two logics, and before either handler.
    CLevelLogic::setFireObserver([](uint32_t heard) { observed.push_back({heard, seen.size()}); });
    CLevelLogic::fireOnAll(event, &args);
    // The observer is set through a static function, so it would stay installed for later tests if
    // it were not removed here.
    CLevelLogic::setFireObserver(nullptr);
    EXPECT_EQ(observed, (std::vector<std::pair<uint32_t, size_t>>{{event, 0u}}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].owner, order[0]);
    EXPECT_EQ(seen[1].owner, order[1]);
    // The handlers receive the caller's own argument object, not a copy, so it has to stay alive
    // until fireOnAll returns.
    EXPECT_EQ(seen[0].args, &args);

    // Level logics and buffs carry their own event table and the lookup returns that one. An actor
    // has none, and a null component also gives null.
    EXPECT_EQ(findLocalEventTable(first), &first->mEvents);
    CBuff* buff = applyBuffByName(mpHero, "ActionsP6_Ward", BuffApplication());
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(findLocalEventTable(buff), &buff->mEvents);
    EXPECT_EQ(findLocalEventTable(mpHero), nullptr);
    EXPECT_EQ(findLocalEventTable(nullptr), nullptr);
}
