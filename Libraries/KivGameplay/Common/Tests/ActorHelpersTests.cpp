/*
 * Checks the helpers that find, select and move actors: selections, local player slots, lookup by
 * input or id, context targets and move requests. Most tests spawn actors through the fixture, put
 * the shared state into a known shape and compare the helpers' answers, often over a table of
 * cases. The local player table is shared by all tests, so the fixture clears it before and after
 * each one. Several tests free an actor halfway to show that a handle or id that outlives it gives
 * null.
 */
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ActorMovement.h"
#include "KivGameplay/Common/Session/ActorSelection.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/Session/ScriptMemoryResolver.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Kiv::Gameplay;
namespace AH = Kiv::Gameplay::ActorHelpers;

namespace {

// The name has to match the one that spawn() asks the scene for.
std::vector<Kiv::Testing::TestActor> helperActors()
{
    Kiv::Testing::TestActor actor;
    actor.name = "Helper";
    return {actor};
}

class ActorHelpersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        AH::clearLocalPlayers();
    }
    void TearDown() override { AH::clearLocalPlayers(); }

    // Gives null when the scene cannot spawn the actor; the check is left to the test. Without an
    // argument the actor belongs to no team.
    CActor* spawn(uint8_t team = AH::kNoTeam)
    {
        CActor* actor = mScene.spawnStandard("Helper");
        if (actor)
            actor->mTeam = team;
        return actor;
    }

    Kiv::Testing::ActorScene mScene{helperActors()};
};

} // namespace

// ---------------------------------------------------------------- selection

TEST_F(ActorHelpersTest, RemovingKeepsTheOrderOfTheRestAndCopyTakesEveryEntry)
{
    CActor* a = spawn();
    CActor* b = spawn();
    CActor* c = spawn();
    auto selection = std::make_unique<ActorSelection>();
    for (CActor* actor : {a, b, c})
        selection->add(actor);
    // The entries move up from a, b, c to b, c. The third handle must then be empty and not a
    // leftover second reference to c.
    selection->remove(a);
    ASSERT_EQ(selection->count(), 2u);
    EXPECT_EQ(selection->actorAt(0), b);
    EXPECT_EQ(selection->actorAt(1), c);
    EXPECT_EQ(selection->handleIndex(2).target(), nullptr);
    // Removing an actor that is not held, or null, changes nothing.
    selection->remove(a); // no longer held
    selection->remove(nullptr);
    EXPECT_EQ(selection->count(), 2u);

    auto copy = std::make_unique<ActorSelection>();
    // The copy starts with an entry of its own: copyFrom has to replace it, as appending would
    // give a count of 3.
    copy->add(a);
    copy->copyFrom(*selection);
    EXPECT_EQ(copy->count(), 2u);
    EXPECT_EQ(copy->actorAt(0), b);
    EXPECT_EQ(copy->actorAt(1), c);
    EXPECT_EQ(copy->actorAt(2), nullptr);

    // A stale entry before the one removed is cleared in place.
    freeComponentNow(b);
    selection->remove(c);
    // The count covers entries, not live actors: it is 1 here although the only handle left
    // resolves to null.
    EXPECT_EQ(selection->count(), 1u);
    EXPECT_EQ(selection->handleIndex(0).target(), nullptr);
}

// ---------------------------------------------------------------- local players

namespace {

// The callback is a plain function, so it needs a global to report to. The test empties it before
// subscribing.
std::vector<CActor*> gAnnounced;

void onLocalPlayerSet(void*, CActor* actor) { gAnnounced.push_back(actor); }

} // namespace

TEST_F(ActorHelpersTest, SettingASlotStoresTheIndexAndAnnouncesTheActor)
{
    CActor* player = spawn(2);
    gAnnounced.clear();
    // Only the address matters: it identifies the subscription for unsubscribeAll below.
    int subscriber = 0;
    Kiv::Base::gGameEventBus.subscribe(&subscriber, Kiv::Base::hashFnv1a("gameEvent_onLocalPlayerSet"),
                                       &onLocalPlayerSet);
    // Without a player index the slot number is stored as the index, so the lookups below find 1.
    // The second call shows that setting a null actor is announced too.
    AH::setLocalPlayerActor(player, 1, AH::kNoPlayerIndex);
    AH::setLocalPlayerActor(nullptr, 2, 6);
    // Has to come before subscriber goes out of scope, or the bus would keep the address of a dead
    // local.
    Kiv::Base::gGameEventBus.unsubscribeAll(&subscriber);
    EXPECT_EQ(gAnnounced, (std::vector<CActor*>{player, nullptr}));
    EXPECT_EQ(AH::getLocalPlayerIndexOfActor(player), 1);
    EXPECT_EQ(AH::getLocalSlotOfActor(player), 1);
    EXPECT_EQ(AH::getSlotOfPlayerIndex(1), 1);
    EXPECT_EQ(AH::getSlotOfPlayerIndex(6), AH::kNoSlot); // its slot has no actor
    EXPECT_EQ(AH::localPlayerCount(), 1u);
    // Slot 1 has an actor, but this question is about slot 0 alone.
    EXPECT_FALSE(AH::hasLocalPlayerActor());

    AH::setLocalPlayerUuid(1, "c0ffee");
    AH::setLocalPlayerId(1, 77);
    EXPECT_EQ(AH::getLocalPlayerUuid(1), "c0ffee");
    EXPECT_EQ(AH::getLocalPlayerId(1), 77u);
    AH::clearLocalPlayers();
    EXPECT_EQ(AH::getLocalPlayerUuid(1), "");
    EXPECT_EQ(AH::localPlayerCount(), 0u);
}

TEST_F(ActorHelpersTest, PlayerIndexesAndInputSourcesFindTheirSlots)
{
    CActor* first = spawn();
    CActor* second = spawn();
    CActor* any = spawn();
    AH::setLocalPlayerActor(first, 0, 3);
    AH::setLocalPlayerActor(second, 1, 5);
    // This slot answers for player indexes that no other slot holds.
    AH::setLocalPlayerActor(any, 2, AH::kAnyPlayerIndex);
    struct Case {
        uint8_t index;
        CActor* expected;
    };
    // An exact index wins over the catch-all slot: 3 and 5 find their own actors, while 0 and 7
    // fall to any. 8 and 200 are not covered by it and give null. 128 gives the actor of slot 0
    // although that slot holds index 3.
    const Case byIndex[] = {
        {3, first}, {5, second}, {0, any}, {7, any}, {254, any}, {128, first}, {8, nullptr}, {200, nullptr},
    };
    for (const Case& c : byIndex)
        EXPECT_EQ(AH::getLocalPlayerActorByIndex(c.index), c.expected) << int(c.index);

    struct InputCase {
        uint32_t input;
        uint8_t current;
        CActor* expected;
    };
    // Inputs from 5 up name a player index, input minus 5, so 8 means index 3 and 10 means index
    // 5. Inputs 0 and 1 go by the current player instead. In the last case the catch-all slot is
    // not consulted for index 6; the answer falls back to slot 0.
    const InputCase byInput[] = {
        {8, AH::kNoPlayerIndex, first},  // player index 3
        {10, AH::kNoPlayerIndex, second}, // player index 5
        {5, AH::kNoPlayerIndex, any},     // player index 0
        {0, AH::kNoPlayerIndex, first},   // slot 0
        {0, 5, second},                   // the current player's slot
        {1, 6, first},                    // no slot serves index 6: slot 0
    };
    for (const InputCase& c : byInput) {
        AH::setCurrentPlayerIndex(c.current);
        EXPECT_EQ(AH::getLocalPlayerActorForInput(c.input), c.expected) << c.input << " " << int(c.current);
    }
    // The current index is shared state, so it is put back for the tests that follow.
    AH::setCurrentPlayerIndex(AH::kNoPlayerIndex);
}

TEST_F(ActorHelpersTest, TheInputActorOfAnEventGoesByItsDeviceOrTheLastActiveOne)
{
    CActor* first = spawn();
    CActor* second = spawn();
    AH::setLocalPlayerActor(first, 0, 0);
    AH::setLocalPlayerActor(second, 1, 2);
    // A local type with nothing but mValue is enough, since the helper reads the device from that
    // member.
    struct Event {
        int32_t mValue;
    };
    struct Case {
        const char* name;
        int32_t device;
        uint8_t current;
        bool lastActive;
        CActor* expected;
    };
    // Pads count from 5 as inputs do: 7 is player index 2 and so second, 9 is index 4, which no
    // slot holds. In the last two cases the event's own device would give the other actor (5 gives
    // first, 7 gives second), which proves that the flag overrides it.
    const Case cases[] = {
        {"the second pad", 7, AH::kNoPlayerIndex, false, second},
        {"the first pad", 5, 2, false, first},
        {"a pad without a player", 9, AH::kNoPlayerIndex, false, nullptr},
        {"touch goes to slot 0", 128, AH::kNoPlayerIndex, false, first},
        {"touch goes to the current player", 128, 2, false, second},
        {"the last active device over the event's", 5, 2, true, second},
        {"the last active device is slot 0 without a current player", 7, AH::kNoPlayerIndex, true, first},
    };
    for (const Case& c : cases) {
        AH::setCurrentPlayerIndex(c.current);
        EXPECT_EQ(AH::getInputActor(Event{c.device}, c.lastActive), c.expected) << c.name;
    }
    AH::setCurrentPlayerIndex(AH::kNoPlayerIndex);
    AH::clearLocalPlayers();
    EXPECT_EQ(AH::getInputActor(Event{128}, true), nullptr) << "no local player";
}

TEST_F(ActorHelpersTest, InconsistenciesAreLoggedAtErrorLevelAndGiveNull)
{
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(AH::getLocalPlayerActor(5), nullptr);
    ASSERT_EQ(log.count(), 1u);
    EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogError);
    EXPECT_EQ(log.messages()[0].text, "Inconsistency. Slot for local actor out of bounds");

    log.clear();
    // The slot now has a uuid but no actor, and the error text below has to quote that uuid.
    AH::setLocalPlayerUuid(0, "uuid-0");
    // The flag only decides whether a missing actor is logged; the result is null either way.
    EXPECT_EQ(AH::getLocalPlayerActor(0, false), nullptr);
    EXPECT_EQ(log.count(), 0u);
    EXPECT_EQ(AH::getLocalPlayerActor(0, true), nullptr);
    ASSERT_EQ(log.count(), 1u);
    EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogError);
    EXPECT_EQ(log.messages()[0].text, "[getLocalPlayerActor] Inconsistency. Actor is null. slot:0 uuid:uuid-0");

    // The earlier message contains the same text, so without clearing the check below would pass
    // even if this call logged nothing.
    log.clear();
    EXPECT_EQ(AH::getLocalPlayerActorForInput(0, true), nullptr);
    EXPECT_TRUE(log.contains("Actor is null. slot:0"));
}

TEST_F(ActorHelpersTest, TeamPredicatesFollowSlotZero)
{
    CActor* mine = spawn(2);
    CActor* ally = spawn(2);
    CActor* zero = spawn(0);
    CActor* loner = spawn(AH::kNoTeam);
    AH::setLocalPlayerTeam(0, 4);
    EXPECT_EQ(AH::getLocalTeam(), 4); // no actor yet: the stored team
    AH::setLocalPlayerActor(mine, 0, AH::kNoPlayerIndex);
    // Once slot 0 has an actor, its team 2 takes the place of the stored team 4.
    EXPECT_EQ(AH::getLocalTeam(), 2);
    EXPECT_TRUE(AH::hasLocalPlayerActor());
    EXPECT_TRUE(AH::isLocalTeam(2));
    EXPECT_FALSE(AH::isLocalTeam(4));
    EXPECT_TRUE(AH::isActorOfLocalTeam(ally));
    EXPECT_FALSE(AH::isActorOfLocalTeam(zero));
    EXPECT_FALSE(AH::isActorOfLocalTeam(nullptr));
    EXPECT_TRUE(AH::hasTeam(zero));
    EXPECT_FALSE(AH::hasTeam(loner));
    EXPECT_TRUE(AH::isTeamZero(zero));
    EXPECT_FALSE(AH::isTeamZero(loner));

    AH::setLocalPlayerActor(loner, 0, AH::kNoPlayerIndex);
    // The local actor's own team is 255 here, so a bare comparison would say true. The rule keeps
    // actors without a team from counting as allies of each other.
    EXPECT_FALSE(AH::isLocalTeam(AH::kNoTeam)); // 255 is no team
}

TEST_F(ActorHelpersTest, ActorsAreFoundByTheirGuid)
{
    CActor* first = spawn();
    CActor* second = spawn();
    // If the ids were equal, the lookups below could not tell the two actors apart.
    ASSERT_NE(first->worldId(), second->worldId());
    EXPECT_EQ(findActorByGuid(first->worldId()), first);
    EXPECT_EQ(findActorByGuid(second->worldId()), second);
    EXPECT_EQ(findActorByGuid(0), nullptr);
    EXPECT_EQ(findActorByGuid(0xfffffffffffull), nullptr);
    // The id is read while the actor still exists; afterwards the pointer must not be used.
    const uint64_t gone = first->worldId();
    freeComponentNow(first);
    EXPECT_EQ(findActorByGuid(gone), nullptr);
}

// ---------------------------------------------------------------- context targets

TEST_F(ActorHelpersTest, ContextTargetsResolveByKind)
{
    auto* level = static_cast<CLevel*>(spawnComponent(CLevel::sTypeIndex, nullptr));
    ASSERT_NE(level, nullptr);
    // Created under the level because kind 3 must find the level's variables while the context
    // names only this logic.
    auto* logic = static_cast<CLevelLogic*>(createComponent(level, CLevelLogic::sTypeIndex));
    ASSERT_NE(logic, nullptr);
    CActor* first = spawn();
    CActor* second = spawn();
    CActor* selected = spawn();
    // Gets no script memory on purpose; it serves the missing-table check further down.
    CActor* bare = spawn();
    // Also a CLevelLogic, but kind 5 must return the script memory added to it below, not its
    // mVariables.
    auto* teamSet = static_cast<CLevelLogic*>(createComponent(level, CLevelLogic::sTypeIndex));
    BehaviorMemory* firstMemory = getOrAddScriptMemory(first);
    BehaviorMemory* secondMemory = getOrAddScriptMemory(second);
    BehaviorMemory* selectedMemory = getOrAddScriptMemory(selected);
    BehaviorMemory* teamMemory = getOrAddScriptMemory(teamSet);

    auto context = std::make_unique<LevelLogicRunContext>();
    context->mpOwner = logic;
    context->mArgs.mActorA.set(first);
    context->mArgs.mActorB.set(second);
    context->mArgs.mActorC.set(teamSet);
    context->mSelection.add(selected);

    struct Case {
        uint8_t kind;
        BehaviorMemory* expected;
    };
    // Kinds 0 and 3 give tables that are members of the logic and the level; 5, 13, 14 and 15 give
    // memories attached to the components the context refers to. The kinds listed with null must
    // not fall back to the owner's table.
    const Case cases[] = {
        {0, &logic->mVariables}, {3, &level->mVariables}, {5, teamMemory}, {13, firstMemory},
        {14, secondMemory},      {15, selectedMemory},    {1, nullptr},    {7, nullptr},
        {11, nullptr},           {16, nullptr},           {255, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveContextTarget(*context, c.kind), c.expected) << int(c.kind);

    // Missing pieces give no table.
    context->mSelection.clear();
    EXPECT_EQ(resolveContextTarget(*context, 15), nullptr);
    context->mSelection.add(bare);
    // The selected actor exists but has no memory, and resolving does not add one as
    // getOrAddScriptMemory would.
    EXPECT_EQ(resolveContextTarget(*context, 15), nullptr);
    context->mArgs.mActorB.reset();
    EXPECT_EQ(resolveContextTarget(*context, 14), nullptr);
    freeComponentNow(first);
    // The argument was never reset; its handle gives null because the actor is gone.
    EXPECT_EQ(resolveContextTarget(*context, 13), nullptr);
    context->mpOwner = nullptr;
    EXPECT_EQ(resolveContextTarget(*context, 0), nullptr);
}

TEST_F(ActorHelpersTest, SelectionsBySourceUseTheScratchSelection)
{
    auto* logic = static_cast<CLevelLogic*>(spawnComponent(CLevelLogic::sTypeIndex, nullptr));
    ASSERT_NE(logic, nullptr);
    CActor* first = spawn();
    CActor* delegate = spawn();
    CActor* chosen = spawn();
    logic->mDelegate.set(delegate);
    auto context = std::make_unique<LevelLogicRunContext>();
    context->mpOwner = logic;
    context->mArgs.mActorA.set(first);
    context->mSelection.add(chosen);
    auto scratch = std::make_unique<ActorSelection>();
    // Filled beforehand so that the clearing becomes visible.
    scratch->add(chosen);

    // Returns the run's own selection, not a copy, so changes made through the result reach the
    // run. The scratch is emptied even though this source does not use it.
    EXPECT_EQ(selectionBySource(kSelectionOfRun, *context, *scratch), &context->mSelection);
    EXPECT_EQ(scratch->count(), 0u);
    ActorSelection* byFirst = selectionBySource(kSelectionFirstActor, *context, *scratch);
    ASSERT_EQ(byFirst, scratch.get());
    EXPECT_EQ(scratch->count(), 1u);
    EXPECT_EQ(scratch->actorAt(0), first);
    // The same scratch is refilled, so byFirst now shows the delegate as well. A caller has to
    // finish with one result before asking for the next.
    EXPECT_EQ(selectionBySource(kSelectionDelegate, *context, *scratch), scratch.get());
    EXPECT_EQ(scratch->count(), 1u);
    EXPECT_EQ(scratch->actorAt(0), delegate);
    EXPECT_EQ(selectionBySource(3, *context, *scratch), nullptr);

    freeComponentNow(first);
    selectionBySource(kSelectionFirstActor, *context, *scratch);
    // A freed actor leaves the scratch empty, unlike a selection that already held it, which would
    // keep a stale entry.
    EXPECT_EQ(scratch->count(), 0u);
}

// ---------------------------------------------------------------- movement

TEST_F(ActorHelpersTest, MoveRequestsNeedALiveMovableActorWithAFreeController)
{
    constexpr uint64_t kDead = 0x800;
    constexpr uint64_t kMovable = 0x20000;
    CActor* mover = spawn();
    EXPECT_FALSE(canRequestMove(mover)); // no controller
    auto* controller =
        static_cast<MovementController*>(createComponent(mover, CMovementControllerAuthoritative::sTypeIndex));
    ASSERT_NE(controller, nullptr);

    struct Case {
        const char* name;
        uint64_t flags;
        uint8_t enabled;
        int32_t suspended;
        uint8_t moving;
        bool expected;
    };
    // Each case differs from "free" in a single setting, so a failure points at one condition.
    const Case cases[] = {
        {"free", kMovable, 1, 0, 0, true},
        {"dead", kMovable | kDead, 1, 0, 0, false},
        {"not movable", 0, 1, 0, 0, false},
        {"disabled", kMovable, 0, 0, 0, false},
        {"suspended", kMovable, 1, 1, 0, false},
        // Walking: the player steers on while the actor moves.
        {"walking", kMovable, 1, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both bits are cleared before the case's own are set; otherwise the dead bit would stay
        // on for the later cases.
        changeWorldFlags(mover, kMovable | kDead, false);
        changeWorldFlags(mover, c.flags, true);
        controller->mbEnabled = c.enabled;
        controller->mSuspendCount = c.suspended;
        controller->mbMoving = c.moving;
        EXPECT_EQ(canRequestMove(mover), c.expected);
        // Reading the sequence also uses up a number. If before is 10, two accepted requests take
        // 11 and 12 and the next read gives 13, hence 3. Refused requests must take none, so the
        // next read gives 11.
        const int32_t before = nextMoveSequence();
        EXPECT_EQ(requestMoveTo(mover, {1.0f, 0.0f, 2.0f}), c.expected);
        EXPECT_EQ(requestStopAt(mover, {1.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f}), c.expected);
        EXPECT_EQ(nextMoveSequence(), before + (c.expected ? 3 : 1));
    }
    EXPECT_FALSE(canRequestMove(nullptr));

    controller->mbEnabled = 1;
    controller->mSuspendCount = 0;
    controller->mbMoving = 1;
    EXPECT_TRUE(isMovingUnlocked(mover));
    controller->mSuspendCount = 1;
    // The suspension alone makes this false; mbMoving is still 1.
    EXPECT_FALSE(isMovingUnlocked(mover));
    // Disabling also ends a move in progress: mbMoving was 1 up to here.
    setMovementEnabled(mover, false);
    EXPECT_EQ(controller->mbEnabled, 0);
    EXPECT_EQ(controller->mbMoving, 0);
    setNavMeshIndexOfActor(mover, 3);
    EXPECT_EQ(getNavMeshIndexOfActor(mover), 3);
    EXPECT_FALSE(isNavigationLockHeld(mover));
    lockActorNavigation(mover);
    EXPECT_TRUE(isNavigationLockHeld(mover));
    EXPECT_FALSE(isMovingUnlocked(nullptr));
}

TEST(MoveRequestState, ImpulseStartsAtZeroAndReportsWhetherItIsSet)
{
    // Filled with 9 to show that the output is written even when the call returns false.
    Kiv::Math::Vector3 out{9.0f, 9.0f, 9.0f};
    // Set explicitly, so the test does not depend on what ran before it.
    setImpulse({0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(getImpulse(&out));
    EXPECT_EQ(out.x, 0.0f);
    setImpulse({0.0f, 2.0f, 0.0f});
    EXPECT_TRUE(getImpulse(&out));
    EXPECT_EQ(out.y, 2.0f);
    // The impulse outlives the test, so it is put back to zero.
    setImpulse({0.0f, 0.0f, 0.0f});
}

TEST_F(ActorHelpersTest, ActorsWithoutAttributesOrBuffsGiveZerosAndNull)
{
    CActor* actor = spawn();
    const Kiv::Math::Vector3 attribute = getAttributeVector(actor, 1);
    EXPECT_EQ(attribute.x, 0.0f);
    EXPECT_EQ(attribute.y, 0.0f);
    EXPECT_EQ(attribute.z, 0.0f);
    // A null actor gives the same zeros as one without the attribute, so the result alone does not
    // tell a missing attribute from a zero one.
    EXPECT_EQ(getAttributeVector(nullptr, 1).x, 0.0f);
    EXPECT_EQ(findBuffSet(nullptr), nullptr);
}
