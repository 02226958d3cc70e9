// Room transitions: the fade and exit-line rules, the failsafe that marks
// and teleports heroes outside the room, the intermission that waits for
// them, and the positions the transition and teleport abilities aim at.
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueTransitions.h"
#include "Common/Behaviors/LevelLogic/PortalLogic.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerSpawn.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
namespace T = RoomTransitions;
using Kiv::Base::hashFnv1a;
using Testing::RogueFlowWorld;

// ------------------------------------------------------------ plain rules

TEST(RoomTransitionRules, FadeAmountFollowsTheRoomState)
{
    // One row is a room state, the time it began and the time of asking. Just the difference of
    // the two times matters, so most rows start at 1.0.
    struct Case {
        int32_t state;
        float changedAt;
        float now;
        float expected;
    };
    // With p = (now - changedAt) / 0.24 held between 0 and 1, state 4 gives p squared and state 5
    // gives (1 - p) squared. At 1.06 p is 0.25, so the amounts are 0.0625 and 0.5625. The other
    // states listed give 0 at whatever time.
    const Case cases[] = {
        {4, 1.0f, 1.0f, 0.0f},         {4, 1.0f, 1.06f, 0.0625f},    {4, 1.0f, 1.12f, 0.25f},
        {4, 1.0f, 1.25f, 1.0f},        {4, 1.0f, 9.0f, 1.0f},        {5, 1.0f, 1.0f, 1.0f},
        {5, 1.0f, 1.06f, 0.5625f},     {5, 1.0f, 1.18f, 0.0625f},    {5, 1.0f, 1.25f, 0.0f},
        {3, 1.0f, 1.1f, 0.0f},         {-1, 0.0f, 0.1f, 0.0f},       {1, 1.0f, 1.06f, 0.0f},
        {4, 1.0f, 0.5f, 0.0f}, // a clock behind the change holds p at 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " at " << c.now);
        EXPECT_NEAR(T::fadeAmount(c.state, c.changedAt, c.now), c.expected, 1e-4f);
    }
    // From 4 to 5 within the fade: the amount jumps to 1.0 at the change and
    // falls from there.
    const float rising = T::fadeAmount(4, 1.0f, 1.12f);
    // Half way through the rise the amount is 0.25, not 1. The fall does not continue from there:
    // it is computed from the new change time alone, so it starts at 1 and is back at 0.25 after
    // another 0.12 s.
    EXPECT_LT(rising, 1.0f);
    EXPECT_FLOAT_EQ(T::fadeAmount(5, 1.12f, 1.12f), 1.0f);
    EXPECT_NEAR(T::fadeAmount(5, 1.12f, 1.24f), 0.25f, 1e-4f);
}

TEST(RoomTransitionRules, ExitLineColourWallAndGlow)
{
    // The line colour and the glow are separate tables. They agree for purple, red and green, but
    // the orange line has 127 in green while its glow has 76.
    const T::Rgba orange{255, 127, 0, 255}, purple{153, 51, 255, 255}, red{255, 0, 0, 255},
        green{76, 255, 0, 255};
    struct Case {
        int32_t state;
        float nextValue;
        int32_t nextFlag;
        T::Rgba colour;
        float wall;
        std::array<int, 3> glow; // bytes of the glow
    };
    // States 1, 2, 5 and -1 give orange and no wall, whatever the next room is. In states 3 and 4
    // the value is tested first: 0.99 gives purple even with flag 1, while 0.98 falls through to
    // the flag. Flag 1 is then red, and 0 or 2 is green.
    const Case cases[] = {
        {1, 1.0f, 1, orange, 0.0f, {255, 76, 0}}, {2, 0.0f, 0, orange, 0.0f, {255, 76, 0}},
        {5, 1.0f, 0, orange, 0.0f, {255, 76, 0}}, {-1, 0.0f, 1, orange, 0.0f, {255, 76, 0}},
        {3, 1.0f, 0, purple, 0.4f, {153, 51, 255}}, {3, 0.99f, 1, purple, 0.4f, {153, 51, 255}},
        {3, 0.98f, 1, red, 0.4f, {255, 0, 0}},    {4, 0.0f, 1, red, 0.4f, {255, 0, 0}},
        {3, 0.0f, 0, green, 0.4f, {76, 255, 0}},  {4, 0.0f, 2, green, 0.4f, {76, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " value " << c.nextValue << " flag " << c.nextFlag);
        EXPECT_EQ(T::exitColour(c.state, c.nextValue, c.nextFlag), c.colour);
        EXPECT_FLOAT_EQ(T::exitWall(c.state), c.wall);
        const Kiv::Math::Vector3 glow = T::exitGlow(c.state, c.nextValue, c.nextFlag);
        EXPECT_FLOAT_EQ(glow.x, c.glow[0] / 255.0f);
        EXPECT_FLOAT_EQ(glow.y, c.glow[1] / 255.0f);
        EXPECT_FLOAT_EQ(glow.z, c.glow[2] / 255.0f);
    }
}

TEST(RoomTransitionRules, WhichLinesADrawnRoomGets)
{
    struct Case {
        int32_t kind;
        int32_t room;
        bool entry;
        bool exit;
    };
    // Kinds 1 and 5 have exceptions by room, and the same room can differ between them: room 3
    // keeps its exit line under kind 1 and has neither under kind 5, while room 12 loses its entry
    // line under kind 5. Kinds 2 and 4 draw both, even for room -1.
    const Case cases[] = {
        {1, 6, false, false}, {1, 11, true, false}, {1, 12, true, true},  {1, 14, true, true},
        {1, 8, false, false}, {1, 3, false, true},  {5, 9, true, true},   {5, 6, false, true},
        {5, 12, false, true}, {5, 3, false, false}, {2, 6, true, true},   {4, -1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " room " << c.room);
        EXPECT_EQ(T::entryLineDrawn(c.kind, c.room), c.entry);
        EXPECT_EQ(T::exitLineDrawn(c.kind, c.room), c.exit);
    }
}

TEST(RoomTransitionRules, NextRoomValuesAndTheRoomCheck)
{
    // Put through the colour rule of the test above in state 3 or 4, these pairs give red for
    // types 5 and 6, purple for type 4 and green for types 3 and 0.
    const std::pair<int32_t, std::pair<int32_t, float>> next[] = {
        {6, {1, 0.0f}}, {5, {1, 0.0f}}, {4, {0, 1.0f}}, {3, {0, 0.0f}}, {0, {0, 0.0f}}};
    for (const auto& [type, values] : next) {
        SCOPED_TRACE(type);
        EXPECT_EQ(T::nextRoomFlag(type), values.first);
        EXPECT_FLOAT_EQ(T::nextRoomValue(type), values.second);
    }
    // b 0: always in; s = b != 0: in; s 0 or another volume with bounds: out.
    EXPECT_TRUE(T::inCurrentRoom(0, 0));
    // The first argument is the room's bounds and the second is the bounds the hero last entered.
    // A room without bounds cannot shut anyone out, whatever the hero entered before.
    EXPECT_TRUE(T::inCurrentRoom(0, 77));
    EXPECT_TRUE(T::inCurrentRoom(77, 77));
    // A hero who has entered nothing counts as outside as soon as the room has bounds. This is the
    // case that gets a newly added hero marked.
    EXPECT_FALSE(T::inCurrentRoom(77, 0));
    EXPECT_FALSE(T::inCurrentRoom(77, 78));
}

// ------------------------------------------------------------ in a level

const G::BuffDescriptor kVonnel{"Buff_Vonnel", 0, 1, 0, 1, {}, 0};
const G::BuffDescriptor kFailsafe{"Buff_FailsafeTransition_Controller", 0, 1, 0, 1, {}, 0};
// This buff and the one below tell the abilities which kind of hero they are on, and so which
// named locator applies. The numbers do not run in parallel: Zevrakin takes named entry 4 but exit
// end 2, and Praxton takes named entry 2 but exit end 4.
const G::BuffDescriptor kZevrakin{"Buff_Zevrakin_LifetimeBuff", 0, 1, 0, 1, {}, 0};
const G::BuffDescriptor kPraxton{"Buff_Praxton_LifetimeBuff", 0, 1, 0, 1, {}, 0};
// The marker is the failsafe's verdict on a hero: it is present while the hero counts as outside
// the room, and the intermission keeps waiting as long as a hero carries it.
constexpr uint32_t kMarker = hashFnv1a("Buff_FailsafeTransition_WrongRoomMarker");
constexpr uint32_t kForceState = hashFnv1a("Buff_OnForceTransitionState");
// The same name serves as the definition that enterBounds() creates and as the value stored for
// the room's bounds. The two have to match, or a hero who enters would still count as outside.
constexpr const char* kBoundsName = "Sewers_Entry_Room_Bounds";

// Runs the transition logic in a small level as server, with the action queue live. Tests set
// level variables and locators, add heroes, let time pass with run(), and then read the marker,
// the recorded events or the position kept in a buff.
class TransitionLevelTest : public ::testing::Test {
protected:
    TransitionLevelTest()
    {
        HeroCore::linkDefinitions();
        G::setServer(true);
        G::ActionQueue::create(true);
        // The buffs that the logic itself applies are loaded as descriptors, and the fold comes
        // after the load so that it takes them in.
        Kiv::Testing::loadBuffDescriptors({{"Buff_FailsafeTransition_WrongRoomMarker", 0, 1, false, true},
                                           {"Buff_OnForceTransitionState", 0, 1, false, true},
                                           {"Buff_HideHeroIndicator", 0, 1, false, true}});
        G::foldBuffDefinitions();
        // Stays null if the flow has no live level. locator() checks for that before it writes.
        mpLocators = G::CLevel::findLive() ? G::CLevel::findLive()->getLocatorSet() : nullptr;
    }
    ~TransitionLevelTest() override
    {
        // The destructor body runs before the members go, so the queue is destroyed while the flow
        // world still exists. The server role is global and has to be switched off again for the
        // tests that follow.
        G::ActionQueue::destroy();
        G::setServer(false);
    }

    // Makes a team 1 player with the base buff, the buff that says its kind, and by default the
    // failsafe controller. Pass false where the controller would add marks or teleports the test
    // is not about. Passing kVonnel as the kind gives a hero without a lifetime buff.
    G::CActor* hero(const G::BuffDescriptor& kind, bool failsafe = true)
    {
        G::CActor* actor = mFlow.world().addPlayer();
        if (!actor)
            return nullptr;
        actor->mTeam = 1;
        G::changeWorldFlags(actor, 0x1 | 0x20 | 0x20000, true);
        mFlow.world().addBuff(actor, kVonnel, 1);
        mFlow.world().addBuff(actor, kind, 1);
        if (failsafe)
            mFlow.world().addBuff(actor, kFailsafe, 1);
        return actor;
    }
    static G::CBuff* buffOf(G::CActor* actor, uint32_t tag)
    {
        // A missing actor, a missing buff set and a missing buff all come back as null, so
        // marked() reads each of them as not marked.
        const G::CBuffSet* set = actor ? G::findChild<G::CBuffSet>(actor) : nullptr;
        return set ? set->findByTag(tag, 0) : nullptr;
    }
    static bool marked(G::CActor* actor) { return buffOf(actor, kMarker) != nullptr; }
    void locator(const char* name, float x, float y, float z)
    {
        Kiv::Math::Matrix4 m{};
        // Identity with the position in elements 12 to 14. The matrix starts zeroed, so the
        // diagonal has to be filled in by hand.
        m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
        m.m[12] = x;
        m.m[13] = y;
        m.m[14] = z;
        ASSERT_NE(mpLocators, nullptr);
        mpLocators->setLocator(hashFnv1a(name), m, 0, true);
    }
    void setName(uint32_t key, const char* name)
    {
        // Level variables hold signed integers, so the hash is stored as its bit pattern and may
        // read back negative. Cast to unsigned before comparing it with a hash.
        mFlow.world().setLevelInt(key, static_cast<int32_t>(hashFnv1a(name)));
    }
    // Frames of 0.05 s up to `seconds`.
    void run(float seconds)
    {
        // The small margin absorbs float rounding: 0.15 s is meant to be 3 frames, and a sum
        // landing just under 0.15 would otherwise run a fourth. Flushing after each frame applies
        // its actions before the next one begins.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) {
            mFlow.frame(0.05f);
            G::ActionQueue::flush();
        }
    }
    // Creates a new volume on each call and fires its enter event for the actor. No frame runs
    // here, so the marker and the intermission react once the test calls run().
    void enterBounds(G::CActor* actor)
    {
        G::WeakHandle volume = mFlow.instantiate(kBoundsName);
        auto* logic = volume.resolve() ? G::componentAs<G::CLevelLogic>(volume.resolve()) : nullptr;
        ASSERT_NE(logic, nullptr);
        G::LevelEventArgs arguments;
        arguments.mActorA = G::WeakHandle(actor);
        logic->fire(ChapterFlowEvents::onTriggerVolumeEnter, &arguments);
        G::ActionQueue::flush();
    }
    // Searches what was recorded since the last clearRecords(), so clear before the step whose
    // event is being tested.
    bool heard(const char* name) const
    {
        const std::vector<std::string> events = mFlow.events();
        return std::find(events.begin(), events.end(), name) != events.end();
    }
    // Where the buff's queued ability aimed: the position its callback kept.
    static bool aimedAt(G::CActor* actor, const char* buff, Kiv::Math::Vector3& out)
    {
        // False means that no position was kept. The transition ability test relies on this to
        // show that nothing was queued.
        return T::keptPosition(buffOf(actor, hashFnv1a(buff)), out);
    }

    RogueFlowWorld mFlow;
    G::CLocatorSet* mpLocators = nullptr;
};

TEST_F(TransitionLevelTest, AHeroOutsideTheBoundsIsMarkedFromTheFirstPeriodAndFreedOnEntering)
{
    ASSERT_TRUE(mFlow.ready());
    // The bounds are set before the hero exists, so the very first check of its failsafe already
    // has a room to compare with.
    setName(kScriptVar_Transitions_CurrentRoom_Bounds, kBoundsName);
    G::CActor* a = hero(kZevrakin);
    ASSERT_NE(a, nullptr);
    run(1.0f);
    EXPECT_FALSE(marked(a)) << "nothing before the first period at 1.1 s";
    // Brings the clock to 1.15 s, just past the first check at 1.1 s.
    run(0.15f);
    EXPECT_TRUE(marked(a)) << "never entered a bounds volume: marked once the room has bounds";

    // The intermission forces the transition and keeps polling while the
    // hero is marked.
    mFlow.clearRecords();
    G::WeakHandle intermission = mFlow.instantiate("RogueTransitions_RoomIntermission");
    run(0.5f);
    // The fallback of -1 tells a variable that was never written from one the intermission set.
    EXPECT_EQ(mFlow.levelInt(kScriptVar_Transitions_CurrentRoom_ForceTransition, -1), 1);
    EXPECT_FALSE(heard("InStart"));
    EXPECT_TRUE(intermission.resolve());

    // Entering the room's bounds: unmarked on the next period, the
    // intermission ends on its next poll and starts the transition in.
    enterBounds(a);
    // The failsafe buff remembers the last bounds entered in its third integer parameter. That is
    // the second value of the room check, now equal to the room's own bounds.
    EXPECT_EQ(static_cast<uint32_t>(buffOf(a, hashFnv1a("Buff_FailsafeTransition_Controller"))->getIntParam3()),
              hashFnv1a(kBoundsName));
    // Long enough for the two steps in turn: the failsafe has to lift the marker first, and just
    // then can the next poll of the intermission let go.
    run(0.3f);
    EXPECT_FALSE(marked(a));
    EXPECT_TRUE(heard("InStart"));
    EXPECT_FALSE(intermission.resolve()) << "the intermission removes itself";
}

// A drop-in bot has no body for the bounds volumes to see: it is never
// marked, so the intermission is held only by the human left outside and
// ends once that one enters.
TEST_F(TransitionLevelTest, ADropInBotIsNeverMarkedAndHoldsNoIntermission)
{
    ASSERT_TRUE(mFlow.ready());
    setName(kScriptVar_Transitions_CurrentRoom_Bounds, kBoundsName);
    G::CActor* human = hero(kZevrakin);
    G::CActor* bot = hero(kPraxton);
    ASSERT_NE(human, nullptr);
    ASSERT_NE(bot, nullptr);
    G::changeWorldFlags(bot, PlayerSpawn::kBotFlags, true);
    // The bit is cleared after the bot flags are set. In the other order it would end up however
    // kBotFlags has it.
    G::changeWorldFlags(bot, 0x800, false); // revived, as the hero-ready action leaves it
    // Well past the first check at 1.1 s, so a bot without a mark was passed over and not merely
    // early. The human, made the same way but without the bot flags, shows that the check ran.
    run(1.5f);
    EXPECT_TRUE(marked(human));
    EXPECT_FALSE(marked(bot));

    mFlow.clearRecords();
    G::WeakHandle intermission = mFlow.instantiate("RogueTransitions_RoomIntermission");
    run(0.5f);
    EXPECT_FALSE(heard("InStart")) << "the human outside still holds it";
    enterBounds(human);
    // Just the human has entered. The bot never does, and the intermission ends all the same,
    // since it waits for marked heroes and not for each hero to arrive.
    run(0.3f);
    EXPECT_FALSE(marked(bot));
    EXPECT_TRUE(heard("InStart"));
    EXPECT_FALSE(intermission.resolve());
}

TEST_F(TransitionLevelTest, WithoutRoomBoundsNobodyIsMarkedAndTheIntermissionEndsAtOnce)
{
    ASSERT_TRUE(mFlow.ready());
    G::CActor* a = hero(kZevrakin);
    ASSERT_NE(a, nullptr);
    // No bounds name is set, so the room check compares with 0 and takes the hero as inside,
    // although it entered nothing and the first check has passed.
    run(1.5f);
    EXPECT_FALSE(marked(a));
    mFlow.clearRecords();
    mFlow.instantiate("RogueTransitions_RoomIntermission");
    // Three frames cover the first poll at 0.1 s. With nobody marked, that one poll is enough.
    run(0.15f);
    EXPECT_TRUE(heard("InStart"));
}

TEST_F(TransitionLevelTest, TheForcedTeleportGoesToTheSingleEntryOrToEachKindsNamedEntry)
{
    ASSERT_TRUE(mFlow.ready());
    locator("Entry_Single", 1.0f, 0.0f, 2.0f);
    // The height of 5 is there to be dropped: the expected position in the second case has height
    // 0.
    locator("Entry_Two", 3.0f, 5.0f, 4.0f);
    locator("Entry_Four", -6.0f, 0.0f, 7.0f);
    setName(kScriptVar_Transitions_CurrentRoom_Bounds, kBoundsName);
    setName(kScriptVar_Transitions_CurrentRoom_Entry, "Entry_Single");
    setName(kScriptVar_Transitions_CurrentRoom_NamedEntry2, "Entry_Two");
    setName(kScriptVar_Transitions_CurrentRoom_NamedEntry4, "Entry_Four");
    // Set by hand, so the failsafe teleports without an intermission having to run first.
    mFlow.world().setLevelInt(kScriptVar_Transitions_CurrentRoom_ForceTransition, 1);

    struct Case {
        const char* name;
        int32_t players;
        Kiv::Math::Vector3 zevrakin;
        Kiv::Math::Vector3 praxton;
    };
    // With one player the kind does not matter. With two, Zevrakin goes to named entry 4 at (-6,
    // 7) and Praxton to named entry 2 at (3, 4).
    const Case cases[] = {
        {"one player: the single entry whatever the kind", 1, {1.0f, 0.0f, 2.0f}, {1.0f, 0.0f, 2.0f}},
        {"two players: each kind's named entry, height 0", 2, {-6.0f, 0.0f, 7.0f}, {3.0f, 0.0f, 4.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rule reads this variable and does not count actors. The heroes of the first case are
        // still in the world during the second, so the variable alone separates the cases.
        mFlow.world().setLevelInt(RogueVar_CurrentPlayerCount, c.players);
        G::CActor* z = hero(kZevrakin);
        G::CActor* p = hero(kPraxton);
        ASSERT_TRUE(z && p);
        // Each pair of heroes is new and starts its own 1.1 s wait, so 1.15 s is needed again in
        // each case.
        run(1.15f);
        for (auto [actor, expected] : {std::pair{z, c.zevrakin}, std::pair{p, c.praxton}}) {
            Kiv::Math::Vector3 at{};
            ASSERT_TRUE(aimedAt(actor, "Buff_FailsafeTransition_Controller", at));
            EXPECT_FLOAT_EQ(at.x, expected.x);
            EXPECT_FLOAT_EQ(at.y, expected.y);
            EXPECT_FLOAT_EQ(at.z, expected.z);
        }
    }
}

TEST_F(TransitionLevelTest, TeleportAndExitPositionsKeepTheLastFoundLocator)
{
    ASSERT_TRUE(mFlow.ready());
    G::CActor* a = hero(kZevrakin);
    ASSERT_NE(a, nullptr);
    // The buff is the memory under test: both position functions write what they find into it and
    // may fall back on it at the next call.
    G::CBuff* buff = buffOf(a, hashFnv1a("Buff_FailsafeTransition_Controller"));
    ASSERT_NE(buff, nullptr);
    locator("Somewhere", 5.0f, 9.0f, -2.0f);
    locator("Break_Exit_Start", 8.0f, 1.0f, 8.0f);
    // Height is expected to be 0 throughout, although the locators were placed at heights 9 and 1.
    auto expectAt = [](const Kiv::Math::Vector3& v, float x, float z) {
        EXPECT_FLOAT_EQ(v.x, x);
        EXPECT_FLOAT_EQ(v.y, 0.0f);
        EXPECT_FLOAT_EQ(v.z, z);
    };
    // The teleport: found, a locator of 0 keeps it, a missing one is the origin.
    expectAt(T::entryPointForTeleport(buff, hashFnv1a("Somewhere")), 5.0f, -2.0f);
    expectAt(T::entryPointForTeleport(buff, 0), 5.0f, -2.0f);
    // The teleport tells "no locator named" from "named but not found". The first keeps (5, -2),
    // the second gives the origin.
    expectAt(T::entryPointForTeleport(buff, hashFnv1a("Nowhere")), 0.0f, 0.0f);
    // The exit: a missing locator keeps the position found before.
    expectAt(T::exitPointForAbility(buff, hashFnv1a("Somewhere")), 5.0f, -2.0f);
    // The call above found the locator again and so put (5, -2) back in the buff. With the same
    // missing name the teleport went to the origin, while the exit stays where it was.
    expectAt(T::exitPointForAbility(buff, hashFnv1a("Nowhere")), 5.0f, -2.0f);
    // Leaving a break room every exit is the first named exit start.
    mFlow.world().setLevelInt(kScriptVar_Transitions_LeavingBreakRoom, 1);
    setName(kScriptVar_Transitions_CurrentRoom_NamedExitStart1, "Break_Exit_Start");
    // The locator passed in exists and is still ignored, because the break room rule comes before
    // the lookup.
    expectAt(T::exitPointForAbility(buff, hashFnv1a("Somewhere")), 8.0f, 8.0f);
    // No buff to keep a position in: the found locator or the origin.
    expectAt(T::entryPointForTeleport(nullptr, hashFnv1a("Somewhere")), 5.0f, -2.0f);
    // Without a buff nothing is carried over from the call above, so a locator of 0 has no earlier
    // position to keep.
    expectAt(T::entryPointForTeleport(nullptr, 0), 0.0f, 0.0f);
}

TEST_F(TransitionLevelTest, TheTransitionAbilityAimsByPortalTypeAnimationAndKind)
{
    ASSERT_TRUE(mFlow.ready());
    locator("Fixed", 0.5f, 0.0f, 0.5f);
    locator("End_2", 2.0f, 0.0f, 2.0f);
    locator("Hard_2", 20.0f, 0.0f, 20.0f);
    locator("End_4", 4.0f, 0.0f, 4.0f);
    // This key is already a hash, so locator(), which hashes a name, cannot set it and the matrix
    // is built in place.
    mpLocators->setLocator(T::kFixedExitLocator, [] {
        Kiv::Math::Matrix4 m{};
        m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
        m.m[12] = -9.0f;
        m.m[14] = 9.0f;
        return m;
    }(), 0, true);
    setName(kScriptVar_Transitions_CurrentRoom_NamedExitEnd2, "End_2");
    setName(kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd2, "Hard_2");
    setName(kScriptVar_Transitions_CurrentRoom_NamedExitEnd4, "End_4");
    const G::BuffDescriptor queueBuff{"Buff_QueueRoomTransitionAbility", 2, 1, 0, 1, {}, 0};
    struct Case {
        const char* name;
        int32_t portalType;
        int32_t animType;
        const G::BuffDescriptor* kind;
        bool queued;
        float x;
    };
    // The locators lie at different x values, so x alone shows which one was chosen. Portal type
    // 19 is tested with the hard animation on purpose: -9 and not 20 shows that the portal type is
    // looked at first.
    const Case cases[] = {
        {"normal end of Zevrakin", 1, 0, &kZevrakin, true, 2.0f},
        {"hard end of Zevrakin", 1, 1, &kZevrakin, true, 20.0f},
        {"portal 19 wins over the animation", 19, 1, &kZevrakin, true, -9.0f},
        {"normal end of Praxton", 1, 0, &kPraxton, true, 4.0f},
        {"no lifetime buff: nothing queued", 1, 0, &kVonnel, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are set before the buff is added, because the position is read straight
        // after the adding with no frame in between.
        mFlow.world().setLevelInt(kScriptVar_Transitions_PortalType, c.portalType);
        mFlow.world().setLevelInt(kScriptVar_Transitions_AnimType, c.animType);
        // A new actor per case means that no position kept from the case before can pass for this
        // one's. The failsafe is left out, since aiming is the sole concern.
        G::CActor* actor = hero(*c.kind, false);
        ASSERT_NE(actor, nullptr);
        mFlow.world().addBuff(actor, queueBuff, 1);
        Kiv::Math::Vector3 at{};
        ASSERT_EQ(aimedAt(actor, "Buff_QueueRoomTransitionAbility", at), c.queued);
        if (c.queued) {
            EXPECT_FLOAT_EQ(at.x, c.x);
        }
    }
}

// From "OnTransitionOut" to the completed "OnTransitionIn" with nobody
// outside the room: the transition's three triggers and the intermission
// carry the room events through, counting the transition per hero.
TEST_F(TransitionLevelTest, ATransitionRunsOutIntermissionAndInOnTheClock)
{
    ASSERT_TRUE(mFlow.ready());
    mFlow.at({RogueFlowWorld::room(0, 2), RogueFlowWorld::room(5, 3)}, 0);
    CPlayerInfo* infos[2] = {};
    G::CActor* heroes[2] = {};
    for (int i = 0; i < 2; ++i) {
        // The player info is fetched along with the actor because the transition count is kept
        // there, in the lifetime statistics.
        heroes[i] = mFlow.world().addPlayer(&infos[i]);
        ASSERT_TRUE(heroes[i] && infos[i]);
        heroes[i]->mTeam = 1;
        G::changeWorldFlags(heroes[i], 0x1 | 0x20 | 0x20000, true);
        mFlow.world().addBuff(heroes[i], kVonnel, 1);
    }
    mFlow.instantiate("RogueTransitions");
    // Cleared between the two, so events from setting up the transitions logic do not count as
    // part of the transition.
    mFlow.clearRecords();
    mFlow.instantiate("OnTransitionOut");
    run(0.05f);
    EXPECT_EQ(mFlow.levelInt(kRogueVar_RoomState, -1), 4);
    // The transition out resets the flag. The intermission raises it again, which is the 1 checked
    // near the end.
    EXPECT_EQ(mFlow.levelInt(kScriptVar_Transitions_CurrentRoom_ForceTransition, -1), 0);
    for (CPlayerInfo* info : infos)
        EXPECT_EQ(info->mLifetimeStats.getValue(T::kStatRoomTransitions, 0), 1.0f);
    run(0.4f);
    EXPECT_EQ(mFlow.events(), (std::vector<std::string>{"OutStart"})) << "the out-done waits 0.5 s";
    // 0.5 s, then the fade out, 0.2 s, the pause, 0.24 s, the intermission,
    // its first poll 0.1 s later: the transition in starts.
    run(0.2f);
    // The clock is now at 0.65 s, past the 0.5 s wait, and the intermission has not yet had time
    // to finish.
    EXPECT_EQ(mFlow.events(), (std::vector<std::string>{"OutStart", "OutComplete"}));
    EXPECT_EQ(mFlow.levelInt(RoguePortals::kRogueVar_NarrativePaused, -1), -1) << "no narrative control here";
    run(0.7f);
    // The clock is now at 1.35 s. The waits add up to 0.5 + 0.2 + 0.24 + 0.1 = 1.04 s, so the
    // transition in has begun, but its end is due 0.34 s later, at about 1.38 s, and must not show
    // yet. Changing a wait or the frame length can upset this margin.
    EXPECT_EQ(mFlow.events(), (std::vector<std::string>{"OutStart", "OutComplete", "InStart"}));
    EXPECT_EQ(mFlow.levelInt(kRogueVar_RoomState, -1), 5);
    EXPECT_EQ(mFlow.levelInt(kScriptVar_Transitions_CurrentRoom_ForceTransition, -1), 1);
    // The in-done comes 0.34 s after the fade in.
    run(0.4f);
    EXPECT_EQ(mFlow.events(), (std::vector<std::string>{"OutStart", "OutComplete", "InStart", "InComplete"}));
}

TEST_F(TransitionLevelTest, TheFadeToBlackFollowsTheRoomStateOnTheClock)
{
    ASSERT_TRUE(mFlow.ready());
    G::CActor* carrier = hero(kVonnel, false);
    ASSERT_NE(carrier, nullptr);
    const G::BuffDescriptor black{"Buff_FadeToBlack_Controller", 0, 1, 0, 1, {}, 0};
    mFlow.world().addBuff(carrier, black, 1);
    G::CBuff* buff = buffOf(carrier, hashFnv1a("Buff_FadeToBlack_Controller"));
    ASSERT_NE(buff, nullptr);
    // Before its first update the buff tracks state -1, for which the fade amount is 0, so a new
    // controller does not darken the screen.
    EXPECT_EQ(T::trackedRoomState(buff), -1);
    mFlow.world().setLevelInt(kRogueVar_RoomState, 4);
    run(0.05f);
    EXPECT_EQ(T::trackedRoomState(buff), 4);
    // Kept to show that this time is written on a change of state and not on each frame. If it
    // moved along with the clock, the fade would never get past its start.
    const float changed = T::trackedChangeTime(buff);
    run(0.1f);
    // Exact equality is meant here, since an untouched value cannot differ even by rounding.
    EXPECT_EQ(T::trackedChangeTime(buff), changed) << "the time of change stays while the state does";
    mFlow.world().setLevelInt(kRogueVar_RoomState, 5);
    run(0.05f);
    EXPECT_EQ(T::trackedRoomState(buff), 5);
    // A later time restarts the fade for state 5 from its beginning, as the fade rule expects.
    EXPECT_GT(T::trackedChangeTime(buff), changed);
}

} // namespace
} // namespace Kiv::Solvane
